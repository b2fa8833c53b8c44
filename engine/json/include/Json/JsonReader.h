#pragma once

#include "Containers/String.h"
#include "Json/JsonValue.h"

// Reads one JSON document (RFC 8259, strictly): a single value with optional white space around it.
// No comments, trailing commas, leading zeros, NaN or other extensions. Text is already UTF-16 and is
// taken as it is; a \uXXXX escape gives exactly that code unit, so a lone surrogate survives.
// Arrays and objects may nest at most JsonMaxDepth levels deep.
//
// On failure OutValue is null and OutError names the code-unit position and what was expected there,
// as in "at 7: expected ',' or ']' after an array element"; on success OutError is empty.
inline constexpr int32 JsonMaxDepth = 512;

bool ParseJson(const FString& Text, FJsonValue& OutValue, FString& OutError);
