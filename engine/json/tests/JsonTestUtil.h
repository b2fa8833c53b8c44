#pragma once

// Readable failure output for the JSON tests and a way to spell strings by their code units.

#include "Containers/String.h"
#include "Containers/StringConv.h"
#include "Json/JsonValue.h"
#include "Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <ostream>

// Shows an FString in double quotes, every code unit outside printable ASCII as \uXXXX.
inline void PrintTo(const FString& Value, std::ostream* Out)
{
    *Out << '"';
    for (TCHAR Char : Value.View())
    {
        if (Char >= 0x20 && Char < 0x7F)
        {
            *Out << static_cast<char>(Char);
        }
        else
        {
            char Buffer[8];
            std::snprintf(Buffer, sizeof(Buffer), "\\u%04X", static_cast<unsigned>(Char));
            *Out << Buffer;
        }
    }
    *Out << '"';
}

inline void PrintTo(const FJsonValue& Value, std::ostream* Out)
{
    PrintTo(WriteJsonCompact(Value), Out);
}

// A UTF-16 string from code units, for text with NULs or unpaired surrogates.
inline FString Units(std::initializer_list<char16_t> CodeUnits)
{
    return FString(std::u16string(CodeUnits));
}

inline FJsonValue Num(const char16_t* Text)
{
    return FJsonValue::MakeNumberText(FString(Text));
}

inline FJsonValue Str(const char16_t* Text)
{
    return FJsonValue::MakeString(FString(Text));
}
