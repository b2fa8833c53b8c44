#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/ObjectMacros.h"

// The names of the flags set in Flags ("CPF_Parm", ...), in ascending bit order. Bits without a name
// are left out.
TArray<FString> GetFlagNames(EPropertyFlags Flags);
TArray<FString> GetFlagNames(EFunctionFlags Flags);
TArray<FString> GetFlagNames(EClassFlags Flags);

// The same names joined by "|", as listings show them.
template <typename EnumType>
FString JoinFlagNames(EnumType Flags)
{
    FString Joined;
    for (const FString& Name : GetFlagNames(Flags))
    {
        if (!Joined.IsEmpty())
        {
            Joined += TEXT("|");
        }
        Joined += Name;
    }
    return Joined;
}
