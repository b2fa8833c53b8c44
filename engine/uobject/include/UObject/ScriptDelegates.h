/*
 * Provides dynamic delegates, which call functions by object and name through an untyped parameter
 * block. The two script delegate classes hold the bindings and know nothing of argument types; the
 * templates above them add a typed call that packs its arguments into a block laid out by the
 * delegate's reflected signature. The DECLARE macros tie a named type to its signature slot and
 * parameter names. That slot is filled when the type's package is built, which must happen before
 * arguments are sent.
 */
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/Class.h"
#include "UObject/Stack.h"
#include "UObject/WeakObjectPtr.h"

#include <tuple>
#include <type_traits>

// A dynamic delegate: a weak reference to an object and the name of one of its functions. It is bound
// only while it names a function, the object still exists and the object has that function.
class FScriptDelegate
{
public:
    void BindUFunction(UObject* Object, const FString& FunctionName);
    void Unbind();
    bool IsBound() const;
    // Resolves the weak reference at the time of the call, so the result is null once the object
    // is gone, even though the function name is still stored.
    UObject* GetUObject() const { return Object.Get(); }
    const FString& GetFunctionName() const { return FunctionName; }
    // Runs the function through ProcessEvent when bound; otherwise does nothing.
    void ProcessDelegate(void* Parms) const;
    // Compares the object reference and the function name, so two separately made delegates with
    // the same target are equal.
    bool operator==(const FScriptDelegate&) const = default;

private:
    // Weak, so a binding does not keep its object alive.
    FWeakObjectPtr Object;
    FString FunctionName;
};

// A list of dynamic delegates; a broadcast runs each live binding once, in binding order.
class FMulticastScriptDelegate
{
public:
    // Appends without looking for an equal entry: adding the same delegate twice leaves two
    // entries in the list.
    void Add(const FScriptDelegate& Delegate) { InvocationList.Add(Delegate); }
    void AddUnique(const FScriptDelegate& Delegate);
    void Remove(const FScriptDelegate& Delegate);
    void Clear() { InvocationList.Empty(); }
    bool IsBound() const;
    // Refers to the live list, not a copy, so later adds and removes show through it.
    const TArray<FScriptDelegate>& GetInvocationList() const { return InvocationList; }
    // Handlers added or removed by a handler take effect from the next broadcast.
    void ProcessMulticastDelegate(void* Parms) const;

private:
    TArray<FScriptDelegate> InvocationList;
};

namespace DynamicDelegatePrivate
{
// Builds a parameter block for the signature, copies the arguments into it in order and hands it on.
template <typename SendType, typename... ArgTypes>
void Send(const UFunction* Signature, const SendType& Send, const ArgTypes&... Args)
{
    // The block's layout comes from the signature, so a null one, or one with a different
    // parameter count, must be stopped before anything is written.
    check(Signature != nullptr && Signature->NumParms() == static_cast<int32>(sizeof...(Args)));
    FParmBlock Block(Signature);
    // The comma fold below runs left to right, so argument 0 goes to parameter 0, argument 1 to
    // parameter 1 and so on.
    int32 Index = 0;
    ((Block.Value<std::remove_cvref_t<ArgTypes>>(Index++) = Args), ...);
    // The block lives only until this call returns, so the receiver must not keep the pointer.
    // Arguments are copied in and nothing is read back from the block afterwards.
    Send(Block.GetData());
}
} // namespace DynamicDelegatePrivate

// Left undefined: only the void(...) specialisation exists, so a delegate declared with a return
// type does not compile.
template <typename Derived, typename FuncType>
class TDynamicDelegate;

// Derived is the concrete delegate type. Going through it for StaticSignature gives two delegate
// types with identical arguments their own signatures.
template <typename Derived, typename... ArgTypes>
class TDynamicDelegate<Derived, void(ArgTypes...)> : public FScriptDelegate
{
public:
    using FSignature = void(ArgTypes...);
    void ExecuteIfBound(ArgTypes... Args) const
    {
        // Tested before the block is built, so an unbound delegate costs no argument copies and
        // does not touch its signature.
        if (IsBound())
        {
            DynamicDelegatePrivate::Send(
                Derived::StaticSignature(), [this](void* Parms) { ProcessDelegate(Parms); }, Args...);
        }
    }
};

template <typename Derived, typename FuncType>
class TDynamicMulticastDelegate;

template <typename Derived, typename... ArgTypes>
class TDynamicMulticastDelegate<Derived, void(ArgTypes...)> : public FMulticastScriptDelegate
{
public:
    using FSignature = void(ArgTypes...);
    // Unlike ExecuteIfBound, this does not test for bindings first: the block is built and the
    // signature is required even when the list is empty. The bindings are all served from that one
    // block.
    void Broadcast(ArgTypes... Args) const
    {
        DynamicDelegatePrivate::Send(
            Derived::StaticSignature(), [this](void* Parms) { ProcessMulticastDelegate(Parms); }, Args...);
    }
};

// The reflected signature of a delegate type is set when its package is built.
#define DYNAMIC_DELEGATE_BODY(TypeName, ...)                                                                 \
    static constexpr const TCHAR* SignatureBaseName = &TEXT(#TypeName)[1];                                   \
    static UFunction*& SignatureSlot()                                                                       \
    {                                                                                                        \
        static UFunction* Signature = nullptr;                                                               \
        return Signature;                                                                                    \
    }                                                                                                        \
    static UFunction* StaticSignature()                                                                      \
    {                                                                                                        \
        return SignatureSlot();                                                                              \
    }                                                                                                        \
    static TArray<const TCHAR*> GetParamNames()                                                              \
    {                                                                                                        \
        return {__VA_ARGS__};                                                                                \
    }

// The type passes itself to its base, which is how the base finds StaticSignature. N1 is used only
// as text, as the reflected parameter name, and the names must follow the order of the types.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(TypeName, T1, N1)                                                  \
    struct TypeName : TDynamicDelegate<TypeName, void(T1)>                                                   \
    {                                                                                                        \
        static constexpr bool bIsMulticast = false;                                                          \
        DYNAMIC_DELEGATE_BODY(TypeName, TEXT(#N1))                                                           \
    }
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(TypeName, T1, N1, T2, N2)                                         \
    struct TypeName : TDynamicDelegate<TypeName, void(T1, T2)>                                               \
    {                                                                                                        \
        static constexpr bool bIsMulticast = false;                                                          \
        DYNAMIC_DELEGATE_BODY(TypeName, TEXT(#N1), TEXT(#N2))                                                \
    }
// Differs from the single-cast form in its base and in bIsMulticast, which FPackageBuilder reads
// to add FUNC_MulticastDelegate to the signature.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(TypeName, T1, N1)                                        \
    struct TypeName : TDynamicMulticastDelegate<TypeName, void(T1)>                                          \
    {                                                                                                        \
        static constexpr bool bIsMulticast = true;                                                           \
        DYNAMIC_DELEGATE_BODY(TypeName, TEXT(#N1))                                                           \
    }
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(TypeName, T1, N1, T2, N2)                               \
    struct TypeName : TDynamicMulticastDelegate<TypeName, void(T1, T2)>                                      \
    {                                                                                                        \
        static constexpr bool bIsMulticast = true;                                                           \
        DYNAMIC_DELEGATE_BODY(TypeName, TEXT(#N1), TEXT(#N2))                                                \
    }
