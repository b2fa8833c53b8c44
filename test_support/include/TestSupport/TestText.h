#pragma once

// Text between the tests' UTF-8 literals and the engine's strings (which print themselves readably in
// failure messages: see PrintTo in Containers/String.h).

#include "Containers/String.h"

#include <initializer_list>
#include <string>

FString Text(const std::string& Utf8);
std::string Utf8(const FString& Value);

// A UTF-16 string from code units, for text with NULs or unpaired surrogates.
FString Units(std::initializer_list<char16_t> CodeUnits);
