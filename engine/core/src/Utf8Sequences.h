#pragma once

#include "CoreTypes.h"

#include <cstddef>

// The well-formed two- and three-byte UTF-8 sequences, which decode the same under every rule the
// engine has: text in Cyrillic, Greek, accented Latin or CJK is mostly runs of them.
namespace Utf8Sequences
{
inline bool IsContinuation(uint8 Byte)
{
    return (Byte & 0xC0) == 0x80;
}

// A well-formed two-byte sequence starts at Pos: no overlong form.
inline bool IsTwoByteAt(const uint8* In, size_t Pos, size_t Count)
{
    return Pos + 1 < Count && In[Pos] >= 0xC2 && In[Pos] <= 0xDF && IsContinuation(In[Pos + 1]);
}

inline TCHAR TwoByteUnit(const uint8* In)
{
    return static_cast<TCHAR>(((In[0] & 0x1F) << 6) | (In[1] & 0x3F));
}

inline uint32 ThreeByteUnit(const uint8* In)
{
    return ((In[0] & 0x0F) << 12) | ((In[1] & 0x3F) << 6) | (In[2] & 0x3F);
}

// A well-formed three-byte sequence starts at Pos: no overlong form, no encoded surrogate.
inline bool IsThreeByteAt(const uint8* In, size_t Pos, size_t Count)
{
    if (Pos + 2 >= Count || (In[Pos] & 0xF0) != 0xE0 || !IsContinuation(In[Pos + 1]) ||
        !IsContinuation(In[Pos + 2]))
    {
        return false;
    }
    const uint32 Unit = ThreeByteUnit(In + Pos);
    return Unit >= 0x800 && (Unit < 0xD800 || Unit > 0xDFFF);
}

// Decodes the run of such sequences that starts at Pos (of one length, the first's) into Dest; both
// move past it. False, with nothing moved, when none starts there.
inline bool DecodeRun(const uint8* In, size_t& Pos, size_t Count, TCHAR*& Dest)
{
    if (IsTwoByteAt(In, Pos, Count))
    {
        do
        {
            *Dest++ = TwoByteUnit(In + Pos);
            Pos += 2;
        } while (IsTwoByteAt(In, Pos, Count));
        return true;
    }
    if (IsThreeByteAt(In, Pos, Count))
    {
        do
        {
            *Dest++ = static_cast<TCHAR>(ThreeByteUnit(In + Pos));
            Pos += 3;
        } while (IsThreeByteAt(In, Pos, Count));
        return true;
    }
    return false;
}
} // namespace Utf8Sequences
