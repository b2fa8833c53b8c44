/*
 * Supplies the channel tests with input bytes and with a comparable form of their results. Utf8
 * and Utf16 turn a UTF-16 literal into the bytes to write to a file, and EntriesOf flattens a
 * loaded map into pairs. The byte-order marks are separate constants, so a test can add, omit or
 * double them.
 */
#pragma once

#include "Containers/Map.h"
#include "Containers/String.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Byte forms of a text in the encodings a channel file may use.
namespace ChannelTestBytes
{
inline std::string Utf8(std::u16string_view Text)
{
    std::string Out;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        char32_t Code = Text[Index];
        // A high surrogate at the very end has no partner and falls through to the three-byte
        // form.
        if (Code >= 0xD800 && Code < 0xDC00 && Index + 1 < Text.size())
        {
            // U+1F680 is stored as D83D DE80: 0x10000 + (0x3D << 10) + 0x280 = 0x1F680. The
            // increment also steps over the low half.
            Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[++Index] - 0xDC00);
        }
        if (Code < 0x80)
        {
            Out += static_cast<char>(Code);
        }
        else if (Code < 0x800)
        {
            // U+00EA becomes C3 AA: 0xC0 | 3, then 0x80 | 0x2A.
            Out += static_cast<char>(0xC0 | (Code >> 6));
            Out += static_cast<char>(0x80 | (Code & 0x3F));
        }
        else if (Code < 0x10000)
        {
            Out += static_cast<char>(0xE0 | (Code >> 12));
            Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (Code & 0x3F));
        }
        else
        {
            Out += static_cast<char>(0xF0 | (Code >> 18));
            Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
            Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (Code & 0x3F));
        }
    }
    return Out;
}

inline std::string Utf16(std::u16string_view Text, bool bLittleEndian)
{
    std::string Out;
    for (const char16_t Unit : Text)
    {
        const char Low = static_cast<char>(Unit & 0xFF);
        const char High = static_cast<char>(Unit >> 8);
        // 'N' is 0x004E, which gives 4E 00 in little-endian order and 00 4E in big-endian order.
        Out += bLittleEndian ? Low : High;
        Out += bLittleEndian ? High : Low;
    }
    return Out;
}

inline const std::string Utf8Bom = "\xEF\xBB\xBF";
inline const std::string Utf16LeBom = "\xFF\xFE";
inline const std::string Utf16BeBom = "\xFE\xFF";
} // namespace ChannelTestBytes

using FEntryList = std::vector<std::pair<std::u16string, std::u16string>>;

// The map's entries in iteration order, in a form GoogleTest can compare and print.
inline FEntryList EntriesOf(const TMap<FString, FString>& Map)
{
    FEntryList Out;
    for (const auto& Entry : Map)
    {
        Out.emplace_back(Entry.Key.Str(), Entry.Value.Str());
    }
    return Out;
}
