#pragma once

#include "UObject/NativeThunk.h"
#include "UObject/UObjectGlobals.h"

#include <type_traits>
#include <utility>

// Calls a reflected function the way blueprint content calls it, with the C++ function's own
// signature:
//
//   const bool bStarted = CallReflected<&UCairnboxBPLibrary::RunExeFile>(FilePath);
//   CallReflected<&UBlueprintAsyncActionBase::Activate>(Action);   // member functions take the object
//
// The arguments are copied into a parameter block laid out by the reflected function, in reflected
// order, and the function runs through ProcessEvent (on the class default object for a static
// function). The outputs come back as a direct call gives them: the result as the return value, and
// each output parameter through the caller's reference. An output goes into the block holding the
// caller's value, so an output the operation does not write keeps it, as it does in a direct call.
// Because the signature is the function's own, the direct and the reflected call fit one route table.
template <auto Function>
struct TReflectedCaller;

template <auto Function>
inline constexpr auto CallReflected = &TReflectedCaller<Function>::Call;

namespace ReflectedCallPrivate
{
// Object pointers are held in the block as UObject*.
template <typename T>
using TStored = std::conditional_t<TIsObjectPointer<T>, UObject*, T>;

// The reflected function of Function; builds the registered classes on first use, as the engine does
// at start-up.
template <auto Function>
UFunction* Find()
{
    if (ReflectedFunctionSlot<Function>() == nullptr)
    {
        ProcessNewlyLoadedUObjects();
    }
    UFunction* Reflected = ReflectedFunctionSlot<Function>();
    check(Reflected != nullptr);
    return Reflected;
}

template <typename ArgType>
void CopyIn(FParmBlock& Parms, const FProperty& Property, const std::remove_reference_t<ArgType>& Arg)
{
    using ValueType = std::remove_cvref_t<ArgType>;
    *static_cast<TStored<ValueType>*>(Parms.GetValuePtr(&Property)) = Arg;
}

template <typename ArgType>
void CopyOut(FParmBlock& Parms, const FProperty& Property, std::remove_reference_t<ArgType>& Arg)
{
    using ValueType = std::remove_cvref_t<ArgType>;
    if constexpr (std::is_lvalue_reference_v<ArgType> && !std::is_const_v<std::remove_reference_t<ArgType>>)
    {
        Arg = static_cast<ValueType>(*static_cast<TStored<ValueType>*>(Parms.GetValuePtr(&Property)));
    }
    else
    {
        (void)Parms, (void)Property, (void)Arg;
    }
}

template <auto Function, typename R, typename... ArgTypes>
R Invoke(UObject* Object, ArgTypes&... Args)
{
    UFunction* Reflected = Find<Function>();
    const auto& Properties = Reflected->GetProperties();
    check(Reflected->NumParms() == static_cast<int32>(sizeof...(ArgTypes)) + (std::is_void_v<R> ? 0 : 1));
    FParmBlock Parms(Reflected);
    int32 Index = 0;
    (CopyIn<ArgTypes>(Parms, *Properties[Index++], Args), ...);
    UObject* Target =
        Object != nullptr ? Object : static_cast<UClass*>(Reflected->GetOuter())->GetDefaultObject();
    Target->ProcessEvent(Reflected, Parms.GetData());
    Index = 0;
    (CopyOut<ArgTypes>(Parms, *Properties[Index++], Args), ...);
    if constexpr (!std::is_void_v<R>)
    {
        return static_cast<R>(*static_cast<TStored<R>*>(Parms.GetValuePtr(Reflected->GetReturnProperty())));
    }
}

template <auto Function, typename Signature>
struct TCaller;

template <auto Function, typename R, typename... ArgTypes>
struct TCaller<Function, R (*)(ArgTypes...)>
{
    static R Call(ArgTypes... Args) { return Invoke<Function, R, ArgTypes...>(nullptr, Args...); }
};

template <auto Function, typename R, typename C, typename... ArgTypes>
struct TCaller<Function, R (C::*)(ArgTypes...)>
{
    static R Call(C* Object, ArgTypes... Args)
    {
        check(Object != nullptr);
        C::StaticClass();
        return Invoke<Function, R, ArgTypes...>(Object, Args...);
    }
};
} // namespace ReflectedCallPrivate

template <auto Function>
struct TReflectedCaller : ReflectedCallPrivate::TCaller<Function, decltype(Function)>
{
};
