#pragma once

#include "Containers/String.h"
#include "Json/JsonValue.h"

// Compact JSON text (no white space) of a value, members in their order, duplicates kept.
// Numbers print as their text; a number made from a NaN or an infinity prints as null.
FString WriteJsonCompact(const FJsonValue& Value);

// A JSON string literal, quotes included. '"' and '\' are escaped, \b \f \n \r \t use their short
// escapes and other code units below U+0020 become \u00xx. An unpaired surrogate becomes \uxxxx, so the
// result is valid Unicode and converts to UTF-8 without loss; everything else, "/" included, is kept.
FString QuoteJsonString(const FString& Text);
