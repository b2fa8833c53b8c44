/*
 * Plays a parsed call from binding its delegates to printing its results. Run writes handlers into
 * the parameter block, calls the function, reads the outputs back from the same block and passes a
 * returned async action to FinishAsyncAction. One receiver serves all calls of a runner. Its
 * handlers can fire long after Run has returned, so the runner must live until the wanted reports
 * have arrived.
 */
#include "Launch/ContentRunner.h"

#include "Kismet/BlueprintAsyncActionBase.h"
#include "Launch/ContentReceiver.h"

FContentRunner::FContentRunner(const FContentOutput& InOutput) : Output(InOutput)
{
    Receiver = UContentReceiver::Create(Output);
    // The runner is no UObject, so the garbage collector does not see its pointer; the root flag
    // keeps the receiver alive.
    Receiver->AddToRoot();
}

FContentRunner::~FContentRunner()
{
    // Reports that come after the content has finished find the receiver gone and are dropped.
    Receiver->RemoveFromRoot();
    Receiver->MarkAsGarbage();
}

// Expects a call that ParseContentCall has completed, with Class, Function and Parms set.
void FContentRunner::Run(FContentCall& Call)
{
    for (const auto& Property : Call.Function->GetProperties())
    {
        const FDelegateProperty* Delegate = CastField<FDelegateProperty>(Property.get());
        if (Delegate != nullptr && !Call.UnboundDelegates.Contains(Delegate))
        {
            *static_cast<FScriptDelegate*>(Call.Parms->GetValuePtr(Delegate)) =
                Receiver->MakeHandler(Delegate->GetName(), Delegate->SignatureFunction, Call.Label);
        }
    }
    // The function runs on the class default object, so no instance is created for the call.
    UObject* Target = Call.Class->GetDefaultObject();
    Target->ProcessEvent(Call.Function, Call.Parms->GetData());

    // Outputs are the plain out-parameters and the result; constant references are inputs.
    TArray<FContentOutput::FNamedValue> Outputs;
    UObject* Action = nullptr;
    for (const auto& Property : Call.Function->GetProperties())
    {
        if (Property->HasAnyPropertyFlags(CPF_OutParm) && !Property->HasAnyPropertyFlags(CPF_ConstParm))
        {
            Outputs.Add({Property.get(), Call.Parms->GetValuePtr(Property.get())});
            if (Property->HasAnyPropertyFlags(CPF_ReturnParm) && CastField<FObjectProperty>(Property.get()))
            {
                Action = *static_cast<UObject**>(Call.Parms->GetValuePtr(Property.get()));
            }
        }
    }
    // Printed before the action is activated, so a call's outputs come ahead of the reports its
    // activation causes.
    Output.CallOutputs(Call.Label, Outputs);
    // Other returned objects are just printed; a null result has nothing to finish.
    if (Action != nullptr && Action->IsA(UBlueprintAsyncActionBase::StaticClass()))
    {
        FinishAsyncAction(Action, Call.Label);
    }
}

// Handlers are bound before "Activate" is called, because an action may broadcast during its
// activation and that report would otherwise be missed.
void FContentRunner::FinishAsyncAction(UObject* Action, const FString& CallLabel)
{
    // The node's frame holds the action while it runs.
    const bool bWasRooted = Action->IsRooted();
    Action->AddToRoot();
    // Climbs to the base classes so that events declared there are bound as well.
    for (const UClass* Class = Action->GetClass(); Class != nullptr; Class = Class->GetSuperClass())
    {
        for (const auto& Property : Class->GetProperties())
        {
            const auto* Event = CastField<FMulticastInlineDelegateProperty>(Property.get());
            if (Event != nullptr && Event->HasAnyPropertyFlags(CPF_BlueprintAssignable))
            {
                static_cast<FMulticastScriptDelegate*>(Event->ContainerPtrToValuePtr(Action))
                    ->Add(Receiver->MakeHandler(Event->GetName(), Event->SignatureFunction, CallLabel));
            }
        }
    }
    // An action without this function is left with its handlers bound.
    if (UFunction* Activate = Action->FindFunction(FString(TEXT("Activate"))))
    {
        FParmBlock Parms(Activate);
        Action->ProcessEvent(Activate, Parms.GetData());
    }
    // Takes back only the root flag set here; an action that was rooted before stays so. Otherwise
    // it now lives only as long as something else holds it.
    if (!bWasRooted)
    {
        Action->RemoveFromRoot();
    }
}
