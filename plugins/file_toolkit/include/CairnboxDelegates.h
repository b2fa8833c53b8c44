#pragma once

#include "Containers/String.h"
#include "UObject/ScriptDelegates.h"

// The dynamic delegate types of the "/Script/Cairnbox" package. Their reflected signatures are built
// with the package object.

// Reports the outcome of a file started through the shell: whether it started and a readable message.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FRunFileCompletedDelegate, bool, Success, const FString&,
                                             Message);

// Kept only as a reflected type of the package, for blueprint content that names it; nothing in the
// module raises or holds it.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnRunFileComplete, bool, bSuccess);
