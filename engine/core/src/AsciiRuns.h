#pragma once

#include "CoreTypes.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Runs of ASCII, the bulk of paths, links and configuration text, converted a block at a time. Each
// copies from the start of its input up to the first unit that is not ASCII (or the end) and returns
// how many it copied; the caller decodes what follows by the full rules.
namespace AsciiRuns
{
#if defined(__SSE2__)
// Loads 16 code units, the first 8 into Low and the rest into Next; true when all are below 0x80.
inline bool LoadAsciiBlock(const TCHAR* In, __m128i& Low, __m128i& Next)
{
    const __m128i High = _mm_set1_epi16(static_cast<short>(0xFF80));
    Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In));
    Next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + 8));
    const __m128i Above = _mm_and_si128(_mm_or_si128(Low, Next), High);
    return _mm_movemask_epi8(_mm_cmpeq_epi16(Above, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// Bytes below 0x80 become the code units of the same value.
inline size_t Widen(const uint8* In, size_t Count, TCHAR* Out)
{
    size_t Pos = 0;
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    for (; Pos + 16 <= Count; Pos += 16)
    {
        const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + Pos));
        if (_mm_movemask_epi8(Block) != 0)
        {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + Pos), _mm_unpacklo_epi8(Block, Zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + Pos + 8), _mm_unpackhi_epi8(Block, Zero));
    }
#else
    for (; Pos + 8 <= Count; Pos += 8)
    {
        uint64 Word;
        std::memcpy(&Word, In + Pos, sizeof Word);
        if ((Word & 0x8080808080808080ull) != 0)
        {
            break;
        }
        for (size_t Index = 0; Index < 8; ++Index)
        {
            Out[Pos + Index] = In[Pos + Index];
        }
    }
#endif
    while (Pos < Count && In[Pos] < 0x80)
    {
        Out[Pos] = In[Pos];
        ++Pos;
    }
    return Pos;
}

// Code units below 0x80 become the bytes of the same value.
inline size_t Narrow(const TCHAR* In, size_t Count, char* Out)
{
    size_t Pos = 0;
#if defined(__SSE2__)
    __m128i Low;
    __m128i Next;
    for (; Pos + 16 <= Count; Pos += 16)
    {
        if (!LoadAsciiBlock(In + Pos, Low, Next))
        {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + Pos), _mm_packus_epi16(Low, Next));
    }
#else
    for (; Pos + 4 <= Count; Pos += 4)
    {
        uint64 Word;
        std::memcpy(&Word, In + Pos, sizeof Word);
        if ((Word & 0xFF80FF80FF80FF80ull) != 0)
        {
            break;
        }
        for (size_t Index = 0; Index < 4; ++Index)
        {
            Out[Pos + Index] = static_cast<char>(In[Pos + Index]);
        }
    }
#endif
    while (Pos < Count && In[Pos] < 0x80)
    {
        Out[Pos] = static_cast<char>(In[Pos]);
        ++Pos;
    }
    return Pos;
}

// How many code units from the start are below 0x80, without copying them.
inline size_t Span(const TCHAR* In, size_t Count)
{
    size_t Pos = 0;
#if defined(__SSE2__)
    __m128i Low;
    __m128i Next;
    for (; Pos + 16 <= Count; Pos += 16)
    {
        if (!LoadAsciiBlock(In + Pos, Low, Next))
        {
            break;
        }
    }
#endif
    while (Pos < Count && In[Pos] < 0x80)
    {
        ++Pos;
    }
    return Pos;
}
} // namespace AsciiRuns
