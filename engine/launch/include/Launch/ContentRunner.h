#pragma once

#include "Launch/ContentCall.h"
#include "Launch/ContentOutput.h"

class UContentReceiver;

// Runs the content's calls as blueprint graphs would: delegate parameters are bound to printing
// handlers of the content's receiver (unless given as unbound), the function is called through
// ProcessEvent, its outputs are printed, and an asynchronous action it returns is finished as a
// blueprint async node finishes it: a printing handler on each blueprint-assignable multicast
// delegate of the action, then its reflected "Activate".
class FContentRunner
{
public:
    explicit FContentRunner(const FContentOutput& InOutput);
    ~FContentRunner();
    FContentRunner(const FContentRunner&) = delete;
    FContentRunner& operator=(const FContentRunner&) = delete;

    void Run(FContentCall& Call);

private:
    void FinishAsyncAction(UObject* Action, const FString& CallLabel);

    const FContentOutput& Output;
    UContentReceiver* Receiver;
};
