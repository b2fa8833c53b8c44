#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/Class.h"
#include "UObject/Stack.h"

#include <memory>

// One call of the content: "CLASS.FUNCTION NAME=VALUE ..." resolved against the registry, with its
// parameter block already filled from the given values.
struct FContentCall
{
    FString Label; // "Class.Function"
    UClass* Class = nullptr;
    UFunction* Function = nullptr;
    std::unique_ptr<FParmBlock> Parms;
    // Delegate parameters given as NAME=unbound stay unbound; all others are bound to the content.
    TArray<const FProperty*> UnboundDelegates;
};

// CLASS is a reflected class name ("LauncherChannelLibrary") or a full "/Script/Package.Class", and
// ":Function" may stand in place of ".Function" after a full path. NAME=VALUE pairs are split on
// blanks; a VALUE that starts with '"', '[' or '{' is JSON and may hold blanks. False, with a message
// that names what is wrong, for an unknown class, function or parameter, or a value that does not
// parse as its type.
bool ParseContentCall(const FString& Text, FContentCall& OutCall, FString& OutError);

// The class of that reflected name in any compiled-in package, or null.
UClass* FindReflectedClass(const FString& NameOrPath);
