#pragma once

#include "Containers/Map.h"
#include "Launch/ContentOutput.h"
#include "UObject/ScriptDelegates.h"

// The content's object that delegates of the operations are bound to. Each binding gets a function
// of its own on the receiver's class, so a report names the event and call it belongs to, and the
// reflection system checks the receiver exactly as it checks any object a delegate names.
class UContentReceiver : public UObject
{
public:
    // The receiver's class is made at run time in the transient package, so that it is not part of
    // the compiled-in registry the launcher lists.
    static UContentReceiver* Create(const FContentOutput& Output);

    // A delegate bound to a new handler that prints the report of EventName from CallLabel.
    FScriptDelegate MakeHandler(const FString& EventName, const UFunction* Signature,
                                const FString& CallLabel);

private:
    struct FHandler
    {
        FString EventName;
        const UFunction* Signature;
        FString CallLabel;
    };
    static void ExecReport(UObject* Context, FFrame& Stack, void* Result);

    const FContentOutput* Output = nullptr;
    TMap<FString, FHandler> Handlers;
};
