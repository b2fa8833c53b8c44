#pragma once

// Readable failure output for JSON values, and short spellings of numbers and strings.

#include "Containers/String.h"
#include "Containers/StringConv.h"
#include "TestSupport/TestText.h"
#include "Json/JsonValue.h"
#include "Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const FJsonValue& Value, std::ostream* Out)
{
    PrintTo(WriteJsonCompact(Value), Out);
}

inline FJsonValue Num(const char16_t* Text)
{
    return FJsonValue::MakeNumberText(FString(Text));
}

inline FJsonValue Str(const char16_t* Text)
{
    return FJsonValue::MakeString(FString(Text));
}
