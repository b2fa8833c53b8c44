/*
 * Finds the value type that describes a property and passes the import or export on to it. A
 * property that no value type describes fails an import with a message naming its type, and
 * exports as null in both JSON and text, so callers never handle a missing value type.
 */
#include "Launch/PropertyValues.h"

#include "ValueType.h"

bool PropertyValues::ImportText(const FProperty& Property, const FString& Text, void* Dest, FString& OutError)
{
    const FValueType* Type = FindValueType(Property);
    if (Type == nullptr)
    {
        OutError = FString(TEXT("values of type ")) + Property.GetCPPType() +
                   TEXT(" cannot be given on the command line");
        return false;
    }
    return Type->ImportText(Property, Text, Dest, OutError);
}

FJsonValue PropertyValues::ExportJson(const FProperty& Property, const void* Value)
{
    const FValueType* Type = FindValueType(Property);
    return Type != nullptr ? Type->ExportJson(Property, Value) : FJsonValue::MakeNull();
}

FString PropertyValues::ExportText(const FProperty& Property, const void* Value)
{
    const FValueType* Type = FindValueType(Property);
    return Type != nullptr ? Type->ExportText(Property, Value) : FString(TEXT("null"));
}
