/*
 * Holds callables in std::function in two forms: a single binding that may return a value, and a
 * list of void bindings told apart by handles. A single delegate is filled by the Create or Bind
 * functions and run by Execute or ExecuteIfBound. For the list, the handle returned when adding is
 * what Remove needs later. The list takes no lock, so callers must order adding, removing and
 * broadcasting across threads.
 */
#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

#include <functional>
#include <type_traits>
#include <utility>

// Identifies one binding of a multicast delegate.
class FDelegateHandle
{
public:
    FDelegateHandle() = default;
    static FDelegateHandle New();
    bool IsValid() const { return Id != 0; }
    // Only forgets the id; the binding stays in its delegate until Remove or Clear.
    void Reset() { Id = 0; }
    bool operator==(const FDelegateHandle&) const = default;

private:
    uint64 Id = 0;
};

// Declared without a body so that only function signatures work: the specialization below splits
// one into its result and argument types.
template <typename FuncType>
class TDelegate;

// Native single-cast delegate. CreateStatic's payload values are copied into the delegate and handed
// to the function as fresh copies each time it runs.
template <typename R, typename... ArgTypes>
class TDelegate<R(ArgTypes...)>
{
public:
    TDelegate() = default;

    // type_identity_t keeps the payload arguments out of deduction, so PayloadTypes comes from
    // Function's signature alone and the arguments convert to it. A function with a const FString&
    // payload parameter can be given a TCHAR literal, and the decayed type stored is an FString.
    template <typename... PayloadTypes>
    static TDelegate CreateStatic(R (*Function)(ArgTypes..., PayloadTypes...),
                                  std::type_identity_t<std::decay_t<PayloadTypes>>... Payload)
    {
        TDelegate Result;
        // The call's arguments are forwarded, but the payload is not moved from, because the
        // delegate may run again.
        Result.Callable = [Function, Payload...](ArgTypes... Args) -> R
        { return Function(std::forward<ArgTypes>(Args)..., Payload...); };
        return Result;
    }

    // std::function needs a copyable callable, so a lambda with a move-only capture does not
    // compile. Anything captured by reference must outlive the delegate and its copies.
    template <typename LambdaType>
    static TDelegate CreateLambda(LambdaType&& Lambda)
    {
        TDelegate Result;
        Result.Callable = std::forward<LambdaType>(Lambda);
        return Result;
    }

    template <typename... PayloadTypes>
    void BindStatic(R (*Function)(ArgTypes..., PayloadTypes...),
                    std::type_identity_t<std::decay_t<PayloadTypes>>... Payload)
    {
        *this = CreateStatic(Function, std::move(Payload)...);
    }
    template <typename LambdaType>
    void BindLambda(LambdaType&& Lambda)
    {
        Callable = std::forward<LambdaType>(Lambda);
    }

    bool IsBound() const { return static_cast<bool>(Callable); }
    void Unbind() { Callable = nullptr; }

    // Needs a bound delegate: calling an empty std::function throws std::bad_function_call.
    R Execute(ArgTypes... Args) const { return Callable(std::forward<ArgTypes>(Args)...); }
    // Drops the callable's result; true says only that something was bound and ran.
    bool ExecuteIfBound(ArgTypes... Args) const
    {
        if (!Callable)
        {
            return false;
        }
        Callable(std::forward<ArgTypes>(Args)...);
        return true;
    }

private:
    std::function<R(ArgTypes...)> Callable;
};

template <typename FuncType>
class TMulticastDelegate;

// Native multicast delegate: bindings run in the order they were added, on the broadcasting thread.
template <typename... ArgTypes>
class TMulticastDelegate<void(ArgTypes...)>
{
public:
    template <typename LambdaType>
    FDelegateHandle AddLambda(LambdaType&& Lambda)
    {
        const FDelegateHandle Handle = FDelegateHandle::New();
        Bindings.Add({Handle, std::function<void(ArgTypes...)>(std::forward<LambdaType>(Lambda))});
        return Handle;
    }
    FDelegateHandle AddStatic(void (*Function)(ArgTypes...)) { return AddLambda(Function); }
    // Returns false when no binding has this handle, so removing the same one twice does no harm.
    bool Remove(FDelegateHandle Handle)
    {
        for (int32 Index = 0; Index < Bindings.Num(); ++Index)
        {
            if (Bindings[Index].Handle == Handle)
            {
                Bindings.RemoveAt(Index);
                return true;
            }
        }
        return false;
    }
    bool IsBound() const { return !Bindings.IsEmpty(); }
    void Clear() { Bindings.Empty(); }

    // Handlers added during the broadcast run from the next broadcast on.
    void Broadcast(ArgTypes... Args) const
    {
        // Iterates over a copy so that handlers may add or remove bindings without moving the
        // array under the loop. A binding removed by an earlier handler therefore still runs in
        // this broadcast.
        const TArray<FBinding> Current = Bindings;
        for (const FBinding& Binding : Current)
        {
            // Args are passed without forwarding, since moving them into the first handler could
            // leave later ones with emptied values.
            Binding.Callable(Args...);
        }
    }

private:
    struct FBinding
    {
        FDelegateHandle Handle;
        std::function<void(ArgTypes...)> Callable;
        // Compares handles alone because two std::function objects cannot be compared.
        bool operator==(const FBinding& Other) const { return Handle == Other.Handle; }
    };
    TArray<FBinding> Bindings;
};

// Declaration macros with the engine's names for the native delegate types.
#define DECLARE_DELEGATE(Name) using Name = TDelegate<void()>
// The name is an alias, so two delegates declared with the same parameter types are one type. A
// parameter type containing a bare comma would be split into two macro arguments.
#define DECLARE_DELEGATE_OneParam(Name, P1) using Name = TDelegate<void(P1)>
#define DECLARE_DELEGATE_ThreeParams(Name, P1, P2, P3) using Name = TDelegate<void(P1, P2, P3)>
#define DECLARE_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>
