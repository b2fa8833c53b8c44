/*
 * Turns delegate broadcasts into printed reports. MakeHandler adds a native function to the
 * receiver's class and stores the event and call under the same name; the functions share one
 * body, ExecReport, which finds the entry again by the name of the function being called. Output
 * and signatures are held by plain pointer and must stay valid while handlers can fire.
 */
#include "Launch/ContentReceiver.h"

#include "UObject/UObjectGlobals.h"

UContentReceiver* UContentReceiver::Create(const FContentOutput& Output)
{
    // Built on the first call and kept for the rest of the process. Size, alignment and factory
    // all name UContentReceiver, which is what makes the cast below valid.
    static UClass* Class = new UClass(
        GetTransientPackage(), FString(TEXT("ContentReceiver")), UObject::StaticClass(), CLASS_Native,
        static_cast<int32>(sizeof(UContentReceiver)), static_cast<int32>(alignof(UContentReceiver)),
        []() -> UObject* { return new UContentReceiver(); });
    auto* Receiver = static_cast<UContentReceiver*>(
        StaticConstructObject(Class, GetTransientPackage(), FString(), RF_NoFlags));
    Receiver->Output = &Output;
    return Receiver;
}

FScriptDelegate UContentReceiver::MakeHandler(const FString& EventName, const UFunction* Signature,
                                              const FString& CallLabel)
{
    // The count keeps names distinct when events repeat: "Done" gives "OnDone_0", and the next
    // handler for it might be "OnDone_1". Entries are not removed, so a number does not come round
    // again.
    const FString Name = FString::Printf(TEXT("On%s_%d"), EventName, Handlers.Num());
    auto* Function =
        new UFunction(GetClass(), Name, FUNC_Native | FUNC_Public, &UContentReceiver::ExecReport);
    // The function declares no parameters of its own; ExecReport reads them through the signature.
    Function->FinishLayout();
    GetClass()->AddFunction(Function);
    Handlers.Add(Name, FHandler{EventName, Signature, CallLabel});
    FScriptDelegate Delegate;
    Delegate.BindUFunction(this, Name);
    return Delegate;
}

void UContentReceiver::ExecReport(UObject* Context, FFrame& Stack, void*)
{
    Stack.Finish();
    auto* Receiver = static_cast<UContentReceiver*>(Context);
    const FHandler* Handler = Receiver->Handlers.Find(Stack.Node->GetName());
    if (Handler == nullptr)
    {
        return;
    }
    // The parameter block is laid out by the delegate's signature.
    TArray<FContentOutput::FNamedValue> Params;
    for (const auto& Property : Handler->Signature->GetProperties())
    {
        // These pointers lead into the caller's frame and hold only during this call, so the
        // report is printed before returning.
        Params.Add({Property.get(), Property->ContainerPtrToValuePtr(Stack.Locals)});
    }
    Receiver->Output->Report(Handler->EventName, Handler->Signature->GetDelegateName(), Handler->CallLabel,
                             Params);
}
