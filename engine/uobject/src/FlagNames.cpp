/*
 * Turns a set of property, function or class flags into flag names, using tables expanded from the
 * flag list macros so that they follow those lists without upkeep here.
 */
#include "UObject/FlagNames.h"

namespace
{
template <typename EnumType>
struct FFlagName
{
    EnumType Flag;
    const TCHAR* Name;
};

// Stringises the flag's identifier for the text and uses the identifier itself as the flag; Value
// is not needed.
#define VELLAMOR_FLAG_NAME(Name, Value) {Name, TEXT(#Name)},

const FFlagName<EPropertyFlags> PropertyFlagNames[] = {VELLAMOR_PROPERTY_FLAGS(VELLAMOR_FLAG_NAME)};
const FFlagName<EFunctionFlags> FunctionFlagNames[] = {VELLAMOR_FUNCTION_FLAGS(VELLAMOR_FLAG_NAME)};
const FFlagName<EClassFlags> ClassFlagNames[] = {VELLAMOR_CLASS_FLAGS(VELLAMOR_FLAG_NAME)};

#undef VELLAMOR_FLAG_NAME

template <typename EnumType, size_t N>
TArray<FString> NamesOf(EnumType Flags, const FFlagName<EnumType> (&Names)[N])
{
    TArray<FString> Set;
    for (const FFlagName<EnumType>& Entry : Names)
    {
        // Names come out in table order. An entry spanning several bits would be named as soon as
        // one of them is set.
        if (EnumHasAnyFlags(Flags, Entry.Flag))
        {
            Set.Add(FString(Entry.Name));
        }
    }
    return Set;
}
} // namespace

TArray<FString> GetFlagNames(EPropertyFlags Flags)
{
    return NamesOf(Flags, PropertyFlagNames);
}

TArray<FString> GetFlagNames(EFunctionFlags Flags)
{
    return NamesOf(Flags, FunctionFlagNames);
}

TArray<FString> GetFlagNames(EClassFlags Flags)
{
    return NamesOf(Flags, ClassFlagNames);
}
