/*
 * Binds a call to an object and a function name, and looks the function up again at each call, so
 * a binding whose object is gone or lacks the function does nothing.
 */
#include "UObject/ScriptDelegates.h"

void FScriptDelegate::BindUFunction(UObject* InObject, const FString& InFunctionName)
{
    Object = InObject;
    FunctionName = InFunctionName;
}

void FScriptDelegate::Unbind()
{
    Object.Reset();
    FunctionName.Empty();
}

bool FScriptDelegate::IsBound() const
{
    const UObject* Target = Object.Get();
    // Only the name is looked up; the function's parameters are not compared with the delegate's.
    return !FunctionName.IsEmpty() && Target != nullptr && Target->FindFunction(FunctionName) != nullptr;
}

void FScriptDelegate::ProcessDelegate(void* Parms) const
{
    UObject* Target = Object.Get();
    if (FunctionName.IsEmpty() || Target == nullptr)
    {
        return;
    }
    if (UFunction* Function = Target->FindFunction(FunctionName))
    {
        Target->ProcessEvent(Function, Parms);
    }
}

void FMulticastScriptDelegate::AddUnique(const FScriptDelegate& Delegate)
{
    if (!InvocationList.Contains(Delegate))
    {
        InvocationList.Add(Delegate);
    }
}

void FMulticastScriptDelegate::Remove(const FScriptDelegate& Delegate)
{
    // At most one entry goes, so a binding added twice stays listed once.
    const int32 Index = InvocationList.Find(Delegate);
    if (Index != INDEX_NONE)
    {
        InvocationList.RemoveAt(Index);
    }
}

bool FMulticastScriptDelegate::IsBound() const
{
    for (const FScriptDelegate& Delegate : InvocationList)
    {
        if (Delegate.IsBound())
        {
            return true;
        }
    }
    return false;
}

void FMulticastScriptDelegate::ProcessMulticastDelegate(void* Parms) const
{
    // Runs over a copy, so a handler may change the list; a binding removed during the broadcast
    // still gets this call.
    const TArray<FScriptDelegate> Current = InvocationList;
    for (const FScriptDelegate& Delegate : Current)
    {
        Delegate.ProcessDelegate(Parms);
    }
}
