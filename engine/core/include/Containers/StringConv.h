#pragma once

#include "Containers/String.h"

#include <string>
#include <string_view>

// Conversions between the engine's UTF-16 strings and UTF-8 bytes.
namespace StringConv
{
// A surrogate pair becomes one four-byte sequence; an unpaired surrogate, U+FFFE and U+FFFF each
// become "?"; every other code unit becomes its standard UTF-8 sequence.
std::string ToUtf8(std::u16string_view Text);
inline std::string ToUtf8(const FString& Text)
{
    return ToUtf8(Text.View());
}

// Lossless form for text that must keep its meaning, such as file names: every code unit, U+FFFE and
// U+FFFF included, becomes its standard sequence. False, with OutBytes empty, when the text holds an
// unpaired surrogate, which has no UTF-8 form.
bool ToUtf8Exact(std::u16string_view Text, std::string& OutBytes);

// A four-byte sequence becomes a surrogate pair. Every ill-formed or incomplete sequence (stray
// continuation byte, lead byte without its continuation bytes, overlong form, encoded surrogate, value
// above U+10FFFF) becomes "?", and decoding goes on with the next byte that was not part of it.
FString FromUtf8(std::string_view Bytes);

// The same decoding into storage the caller owns, so that text decoded in pieces lands where it stays
// instead of passing through a temporary string. Out must have room for Bytes.size() code units: every
// byte yields at most one (a four-byte sequence yields two). Returns how many code units it wrote.
size_t FromUtf8Into(std::string_view Bytes, TCHAR* Out);
} // namespace StringConv
