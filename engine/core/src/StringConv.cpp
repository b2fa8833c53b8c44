#include "Containers/StringConv.h"

#include "AsciiRuns.h"
#include "Utf8Sequences.h"

#include <cstdint>

namespace
{
constexpr char ReplacementByte = '?';
constexpr TCHAR ReplacementChar = u'?';

bool IsHighSurrogate(uint32 Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32 Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}
bool IsContinuation(uint8 Byte)
{
    return (Byte & 0xC0) == 0x80;
}

// Writes the standard sequence of CodePoint at Out and returns the position after it.
char* PutCodePoint(char* Out, uint32 CodePoint)
{
    if (CodePoint < 0x80)
    {
        *Out++ = static_cast<char>(CodePoint);
    }
    else if (CodePoint < 0x800)
    {
        *Out++ = static_cast<char>(0xC0 | (CodePoint >> 6));
        *Out++ = static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    else if (CodePoint < 0x10000)
    {
        *Out++ = static_cast<char>(0xE0 | (CodePoint >> 12));
        *Out++ = static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    else
    {
        *Out++ = static_cast<char>(0xF0 | (CodePoint >> 18));
        *Out++ = static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        *Out++ = static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    return Out;
}

bool IsPairAt(std::u16string_view Text, size_t Index)
{
    return IsHighSurrogate(Text[Index]) && Index + 1 < Text.size() && IsLowSurrogate(Text[Index + 1]);
}

// A code unit that has no exact UTF-8 form when it stands alone, or that the replacing form replaces.
bool IsReplaced(uint32 Unit, bool bReplace)
{
    return IsHighSurrogate(Unit) || IsLowSurrogate(Unit) || (bReplace && Unit >= 0xFFFE);
}

// The length of the encoded text, so that the result is allocated once; SIZE_MAX when a unit has no
// exact form and may not be replaced.
size_t EncodedLength(std::u16string_view Text, bool bReplace)
{
    size_t Length = 0;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        const uint32 Unit = Text[Index];
        if (Unit < 0x80)
        {
            const size_t Run = AsciiRuns::Span(Text.data() + Index, Text.size() - Index);
            Length += Run;
            Index += Run - 1;
        }
        else if (Unit < 0x800)
        {
            Length += 2;
        }
        else if (IsPairAt(Text, Index))
        {
            Length += 4;
            ++Index;
        }
        else if (IsReplaced(Unit, bReplace))
        {
            if (!bReplace)
            {
                return SIZE_MAX;
            }
            Length += 1;
        }
        else
        {
            Length += 3;
        }
    }
    return Length;
}

// Encodes Text; a code unit that has no exact UTF-8 form is either replaced by "?" (bReplace) or makes
// the conversion fail.
bool Encode(std::u16string_view Text, std::string& Out, bool bReplace)
{
    Out.clear();
    const size_t Length = EncodedLength(Text, bReplace);
    if (Length == SIZE_MAX)
    {
        return false;
    }
    Out.resize(Length);
    char* Dest = Out.data();
    size_t Index = 0;
    while (Index < Text.size())
    {
        const uint32 Unit = Text[Index];
        if (Unit < 0x80)
        {
            const size_t Run = AsciiRuns::Narrow(Text.data() + Index, Text.size() - Index, Dest);
            Dest += Run;
            Index += Run;
        }
        else if (IsPairAt(Text, Index))
        {
            const uint32 Low = Text[Index + 1];
            Dest = PutCodePoint(Dest, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
            Index += 2;
        }
        else if (IsReplaced(Unit, bReplace))
        {
            *Dest++ = ReplacementByte;
            ++Index;
        }
        else
        {
            Dest = PutCodePoint(Dest, Unit);
            ++Index;
        }
    }
    return true;
}
} // namespace

namespace StringConv
{
std::string ToUtf8(std::u16string_view Text)
{
    std::string Out;
    Encode(Text, Out, true);
    return Out;
}

bool ToUtf8Exact(std::u16string_view Text, std::string& OutBytes)
{
    return Encode(Text, OutBytes, false);
}

FString FromUtf8(std::string_view Bytes)
{
    // Every byte yields at most one code unit (a four-byte sequence yields two), so one allocation of
    // the byte count holds any result.
    std::u16string Out;
    Out.resize(Bytes.size());
    Out.resize(FromUtf8Into(Bytes, Out.data()));
    return FString(std::move(Out));
}

size_t FromUtf8Into(std::string_view Bytes, TCHAR* const Out)
{
    TCHAR* Dest = Out;
    const auto* In = reinterpret_cast<const uint8*>(Bytes.data());
    const size_t Count = Bytes.size();
    size_t Pos = 0;
    while (Pos < Count)
    {
        const uint8 Lead = In[Pos];
        if (Lead < 0x80)
        {
            // A lone blank between words of other scripts is not worth a block.
            if (Pos + 1 < Count && In[Pos + 1] < 0x80)
            {
                const size_t Run = AsciiRuns::Widen(In + Pos, Count - Pos, Dest);
                Dest += Run;
                Pos += Run;
            }
            else
            {
                *Dest++ = Lead;
                ++Pos;
            }
            continue;
        }

        // Runs of well-formed two- and three-byte sequences stay in one tight loop; anything else,
        // well-formed or not, takes the full rules below.
        if (Utf8Sequences::DecodeRun(In, Pos, Count, Dest))
        {
            continue;
        }

        // The lead byte announces the length of its sequence; a continuation byte or 0xF8-0xFF cannot
        // start one and stands alone.
        size_t Length = 0;
        uint32 CodePoint = 0;
        uint32 Minimum = 0;
        if ((Lead & 0xE0) == 0xC0)
        {
            Length = 2, CodePoint = Lead & 0x1F, Minimum = 0x80;
        }
        else if ((Lead & 0xF0) == 0xE0)
        {
            Length = 3, CodePoint = Lead & 0x0F, Minimum = 0x800;
        }
        else if ((Lead & 0xF8) == 0xF0)
        {
            Length = 4, CodePoint = Lead & 0x07, Minimum = 0x10000;
        }
        else
        {
            *Dest++ = ReplacementChar;
            ++Pos;
            continue;
        }

        // The sequence is the lead byte and the continuation bytes that follow it, up to the announced
        // length. An incomplete one is replaced as a whole, and decoding resumes at the byte that
        // broke it off.
        size_t End = Pos + 1;
        while (End < Count && End - Pos < Length && IsContinuation(In[End]))
        {
            CodePoint = (CodePoint << 6) | (In[End] & 0x3F);
            ++End;
        }
        const bool bComplete = End - Pos == Length;
        Pos = End;
        if (!bComplete || CodePoint < Minimum || CodePoint > 0x10FFFF ||
            (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        {
            *Dest++ = ReplacementChar;
        }
        else if (CodePoint >= 0x10000)
        {
            *Dest++ = static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10));
            *Dest++ = static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF));
        }
        else
        {
            *Dest++ = static_cast<TCHAR>(CodePoint);
        }
    }
    return static_cast<size_t>(Dest - Out);
}
} // namespace StringConv
