#pragma once

#include "Containers/String.h"
#include "UObject/Property.h"
#include "Json/JsonValue.h"

// Values of reflected properties as the command line reads and prints them.
namespace PropertyValues
{
// Reads command-line text into the value at Dest (already constructed):
//   string: the text as is, or a JSON string literal when it starts with '"';
//   bool: true or false; integers and floats: decimal (floats also nan and inf);
//   DateTime: integer ticks or YYYY-MM-DDTHH:MM:SS[.mmm];
//   LinearColor: a JSON array [R,G,B,A]; maps: a JSON object whose members are added in order by the
//   map's own rule; arrays: a JSON array.
// False, with a reason in OutError, when the text is not a value of the property's type.
bool ImportText(const FProperty& Property, const FString& Text, void* Dest, FString& OutError);

// The value as JSON: strings exact, DateTime as {"ticks":N,"iso":"..."}, maps as arrays of [key,
// value] pairs in iteration order, colours as [R,G,B,A], objects as their path name (or null).
FJsonValue ExportJson(const FProperty& Property, const void* Value);

// The value as a person reads it: strings, booleans and numbers plain, DateTime as its ISO text,
// everything else as compact JSON.
FString ExportText(const FProperty& Property, const void* Value);
} // namespace PropertyValues
