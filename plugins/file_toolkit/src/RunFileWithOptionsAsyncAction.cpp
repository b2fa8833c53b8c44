/*
 * Registers the action's class and carries out its two steps. The factory only stores the inputs
 * on a new object; Activate reads them back from the members, so they must be set before it runs.
 */
#include "RunFileWithOptionsAsyncAction.h"

#include "Misc/Paths.h"
#include "ShellFileStart.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"

IMPLEMENT_UCLASS(URunFileWithOptionsAsyncAction, "/Script/Cairnbox", CLASS_Native | CLASS_MatchedSerializers)
{
    REFLECT_FUNCTION(RunFileWithOptionsAsync, FUNC_BlueprintCallable, TEXT("InFilePath"), TEXT("InArguments"),
                     TEXT("InWithAdminRights"));
    REFLECT_PROPERTY(Completed, CPF_BlueprintAssignable | CPF_InstancedReference);
}

URunFileWithOptionsAsyncAction*
URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(const FString& InFilePath, const FString& InArguments,
                                                        bool InWithAdminRights)
{
    // The parameters hide the members of the same names, and a static function has no object of
    // its own, so the members are reached through Action.
    URunFileWithOptionsAsyncAction* Action = NewObject<URunFileWithOptionsAsyncAction>(GetTransientPackage());
    Action->InFilePath = InFilePath;
    Action->InArguments = InArguments;
    Action->InWithAdminRights = InWithAdminRights;
    return Action;
}

void URunFileWithOptionsAsyncAction::Activate()
{
    bool bSuccess = false;
    FString Message;
    // StartThroughShell leaves this test to its caller, and a missing file gets its own message.
    if (!FPaths::FileExists(InFilePath))
    {
        Message = FString::Printf(TEXT("The file does not exist: %s"), InFilePath);
    }
    else if (Cairnbox::StartThroughShell(InFilePath, InArguments, InWithAdminRights))
    {
        bSuccess = true;
        Message = FString::Printf(TEXT("File started: %s"), InFilePath);
    }
    else
    {
        Message = FString::Printf(TEXT("The file failed to run."));
    }
    // The single broadcast for all three outcomes, so each activation reports once.
    Completed.Broadcast(bSuccess, Message);
}
