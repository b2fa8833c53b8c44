#pragma once

#include "Containers/String.h"
#include "UObject/Property.h"
#include "Json/JsonValue.h"

// How the command line reads and prints the values of one kind of property. Each value type is
// described once: a C++ type by a specialisation of TCommandLineValue (ValueTypes.cpp), a family of
// types (arrays, maps, structs, objects, delegates) by a value type of its own; FindValueType picks the
// one that describes a property.
class FValueType
{
public:
    virtual ~FValueType() = default;

    virtual bool Describes(const FProperty& Property) const = 0;

    // Command-line text into the constructed value at Dest. By default the text is JSON.
    virtual bool ImportText(const FProperty& Property, const FString& Text, void* Dest,
                            FString& OutError) const;
    virtual bool ImportJson(const FProperty& Property, const FJsonValue& Json, void* Dest,
                            FString& OutError) const = 0;
    virtual FJsonValue ExportJson(const FProperty& Property, const void* Value) const = 0;
    // As a person reads it; by default the compact JSON.
    virtual FString ExportText(const FProperty& Property, const void* Value) const;
};

// The value type of Property, or null for a property the command line cannot read or print.
const FValueType* FindValueType(const FProperty& Property);

// The command line's knowledge of the C++ value type T, given by a specialisation with
//   static bool FromJson(const FProperty&, const FJsonValue&, T& Out, FString& OutError);
//   static FJsonValue ToJson(const T& Value);
// and, where the type has a command-line form other than JSON or a readable form other than compact
// JSON, also
//   static bool FromText(const FProperty&, const FString& Text, T& Out, FString& OutError);
//   static FString ToText(const T& Value);
template <typename T>
struct TCommandLineValue;
