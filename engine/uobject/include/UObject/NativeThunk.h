#pragma once

#include "UObject/PropertyTraits.h"
#include "UObject/Stack.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace NativeThunkPrivate
{
// How a native entry point holds one parameter read from the frame: outputs and constant references
// to structs, maps, arrays and delegates are bound to the caller's variable, and so is any other
// input taken by constant reference (a string, say), which the operation cannot change and the frame
// keeps alive through the call: no copy. Only inputs taken by value are copies.
template <typename ParamType>
class TParamHolder
{
    using ValueType = std::remove_cvref_t<ParamType>;
    static constexpr bool bByReference =
        EnumHasAnyFlags(GetParameterFlags<ParamType>(), CPF_OutParm) ||
        (std::is_lvalue_reference_v<ParamType> && std::is_const_v<std::remove_reference_t<ParamType>>);

public:
    explicit TParamHolder(FFrame& Stack)
    {
        void* Ptr = Stack.StepParam();
        if constexpr (bByReference)
        {
            Value = static_cast<ValueType*>(Ptr);
        }
        else
        {
            Value = *static_cast<const ValueType*>(Ptr);
        }
    }
    ParamType Get()
    {
        if constexpr (bByReference)
        {
            return *Value;
        }
        else
        {
            return static_cast<ParamType>(Value);
        }
    }

private:
    std::conditional_t<bByReference, ValueType*, ValueType> Value{};
};

template <typename FunctionType>
struct TFunctionTraits;

template <typename R, typename... ArgTypes>
struct TFunctionTraits<R (*)(ArgTypes...)>
{
    using ReturnType = R;
    using ArgsTuple = std::tuple<ArgTypes...>;
    using ClassType = void;
    static constexpr bool bIsStatic = true;
};

template <typename R, typename C, typename... ArgTypes>
struct TFunctionTraits<R (C::*)(ArgTypes...)>
{
    using ReturnType = R;
    using ArgsTuple = std::tuple<ArgTypes...>;
    using ClassType = C;
    static constexpr bool bIsStatic = false;
};

template <auto Function, typename R, typename... ArgTypes>
void CallWithHolders(UObject* Context, FFrame& Stack, void* Result, std::tuple<ArgTypes...>*)
{
    // Braced initialisation evaluates left to right: parameters are read in reflected order.
    std::tuple<TParamHolder<ArgTypes>...> Holders{TParamHolder<ArgTypes>(Stack)...};
    Stack.Finish();
    auto Invoke = [&](auto&... Held) -> decltype(auto)
    {
        using Traits = TFunctionTraits<decltype(Function)>;
        if constexpr (Traits::bIsStatic)
        {
            (void)Context;
            return Function(Held.Get()...);
        }
        else
        {
            return (static_cast<typename Traits::ClassType*>(Context)->*Function)(Held.Get()...);
        }
    };
    if constexpr (std::is_void_v<R>)
    {
        (void)Result;
        std::apply(Invoke, Holders);
    }
    else
    {
        *static_cast<R*>(Result) = std::apply(Invoke, Holders);
    }
}
} // namespace NativeThunkPrivate

// The reflected function registered for the C++ function Function, once its class is built; null
// before then, and for a function that is not reflected.
template <auto Function>
UFunction*& ReflectedFunctionSlot()
{
    static UFunction* Reflected = nullptr;
    return Reflected;
}

// The native entry point of a C++ function, deduced from its signature.
template <auto Function>
void ExecNativeThunk(UObject* Context, FFrame& Stack, void* Result)
{
    using Traits = NativeThunkPrivate::TFunctionTraits<decltype(Function)>;
    NativeThunkPrivate::CallWithHolders<Function, typename Traits::ReturnType>(
        Context, Stack, Result, static_cast<typename Traits::ArgsTuple*>(nullptr));
}
