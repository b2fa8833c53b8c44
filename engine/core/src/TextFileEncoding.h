#pragma once

#include "CoreTypes.h"

#include <cstddef>

// How a text file's bytes are read, from their first bytes and their length, in one place for the
// whole-buffer decoding and the streamed load:
//   FF FE or FE FF at the front of an even number of bytes: UTF-16 after the mark, low or high byte
//   first; anything else, an odd-length file that begins with such a mark included: UTF-8, with three
//   leading bytes EF BB BF dropped as its mark.
// The streamed load sees the front long before the length, so the two tests are apart.
namespace TextFileEncoding
{
enum class EUtf16Mark
{
    None,
    LittleEndian, // FF FE
    BigEndian,    // FE FF
};

inline EUtf16Mark Utf16MarkAt(const uint8* Bytes, size_t Count)
{
    if (Count >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE)
    {
        return EUtf16Mark::LittleEndian;
    }
    if (Count >= 2 && Bytes[0] == 0xFE && Bytes[1] == 0xFF)
    {
        return EUtf16Mark::BigEndian;
    }
    return EUtf16Mark::None;
}

// A UTF-16 mark makes UTF-16 only when every following byte pairs up; otherwise the bytes are UTF-8
// and the mark's bytes decode as ill-formed.
inline bool IsUtf16Length(size_t Count)
{
    return Count % 2 == 0;
}

// The bytes the UTF-8 mark takes at the front: 3 or 0.
inline size_t Utf8MarkLength(const uint8* Bytes, size_t Count)
{
    return Count >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF ? 3 : 0;
}
} // namespace TextFileEncoding
