#pragma once

#include "Containers/String.h"

#include <string_view>
#include <type_traits>

// How the JSON writer lays its text out for people: a line end is carriage return and line feed, one
// indent level is one tab, and a space follows the colon after a member name. The writer decides where
// these go; the policy only says what they are.
template <class CharType>
struct TPrettyJsonPrintPolicy
{
    static_assert(std::is_same_v<CharType, TCHAR>, "the engine's JSON text is UTF-16");

    static void WriteChar(FString& Stream, CharType Char) { Stream.AppendChar(Char); }
    static void WriteString(FString& Stream, std::u16string_view Text)
    {
        Stream.AppendChars(Text.data(), static_cast<int32>(Text.size()));
    }
    static void WriteLineTerminator(FString& Stream) { WriteString(Stream, u"\r\n"); }
    static void WriteTabs(FString& Stream, int32 Count)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Stream.AppendChar(u'\t');
        }
    }
    static void WriteSpace(FString& Stream) { Stream.AppendChar(u' '); }
};
