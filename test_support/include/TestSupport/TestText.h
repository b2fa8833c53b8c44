#pragma once

// Text between the tests' UTF-8 literals and the engine's strings.

#include "Containers/String.h"

#include <string>

FString Text(const std::string& Utf8);
std::string Utf8(const FString& Value);
