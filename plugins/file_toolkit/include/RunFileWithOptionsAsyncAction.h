#pragma once

#include "CairnboxDelegates.h"
#include "Containers/String.h"
#include "Kismet/BlueprintAsyncActionBase.h"

// Starts a file through the shell, as UCairnboxBPLibrary::RunFileWithOptions does, and reports the
// outcome through Completed. Content calls the factory, binds its handlers, then activates; the
// activation does all the work on the calling thread and has raised Completed before it returns, so a
// handler bound afterwards hears nothing of it.
class URunFileWithOptionsAsyncAction : public UBlueprintAsyncActionBase
{
    DECLARE_UCLASS(URunFileWithOptionsAsyncAction, UBlueprintAsyncActionBase)
public:
    // A new action in the transient package, with an engine-chosen name, holding copies of the three
    // inputs. Starts nothing and keeps no reference to the action.
    static URunFileWithOptionsAsyncAction*
    RunFileWithOptionsAsync(const FString& InFilePath, const FString& InArguments, bool InWithAdminRights);

    // Tests the file, starts it through the shell and broadcasts Completed with one of:
    //   false, "The file does not exist: <InFilePath>"   (the shell is not asked)
    //   true,  "File started: <InFilePath>"
    //   false, "The file failed to run."
    // Each call does all of this again; the members stay as they are.
    void Activate() override;

    FRunFileCompletedDelegate Completed;

    // Set only by the factory; not reflected.
    FString InFilePath;
    FString InArguments;
    bool InWithAdminRights = false;
};
