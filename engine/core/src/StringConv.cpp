#include "Containers/StringConv.h"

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

void AppendCodePoint(std::string& Out, uint32 CodePoint)
{
    if (CodePoint < 0x80)
    {
        Out.push_back(static_cast<char>(CodePoint));
    }
    else if (CodePoint < 0x800)
    {
        Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else if (CodePoint < 0x10000)
    {
        Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else
    {
        Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
}

// Encodes Text; a code unit that has no exact UTF-8 form is either replaced by "?" (bReplace) or makes
// the conversion fail.
bool Encode(std::u16string_view Text, std::string& Out, bool bReplace)
{
    Out.clear();
    Out.reserve(Text.size());
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        const uint32 Unit = Text[Index];
        if (IsHighSurrogate(Unit) && Index + 1 < Text.size() && IsLowSurrogate(Text[Index + 1]))
        {
            const uint32 Low = Text[++Index];
            AppendCodePoint(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
        }
        else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit) || (bReplace && Unit >= 0xFFFE))
        {
            if (!bReplace)
            {
                Out.clear();
                return false;
            }
            Out.push_back(ReplacementByte);
        }
        else
        {
            AppendCodePoint(Out, Unit);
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
    std::u16string Out;
    Out.reserve(Bytes.size());
    const size_t Count = Bytes.size();
    size_t Pos = 0;
    while (Pos < Count)
    {
        const uint8 Lead = static_cast<uint8>(Bytes[Pos]);
        if (Lead < 0x80)
        {
            Out.push_back(Lead);
            ++Pos;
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
            Out.push_back(ReplacementChar);
            ++Pos;
            continue;
        }

        // The sequence is the lead byte and the continuation bytes that follow it, up to the announced
        // length. An incomplete one is replaced as a whole, and decoding resumes at the byte that
        // broke it off.
        size_t End = Pos + 1;
        while (End < Count && End - Pos < Length && IsContinuation(static_cast<uint8>(Bytes[End])))
        {
            CodePoint = (CodePoint << 6) | (static_cast<uint8>(Bytes[End]) & 0x3F);
            ++End;
        }
        const bool bComplete = End - Pos == Length;
        Pos = End;
        if (!bComplete || CodePoint < Minimum || CodePoint > 0x10FFFF ||
            (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        {
            Out.push_back(ReplacementChar);
        }
        else if (CodePoint >= 0x10000)
        {
            Out.push_back(static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10)));
            Out.push_back(static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
        }
        else
        {
            Out.push_back(static_cast<TCHAR>(CodePoint));
        }
    }
    return FString(std::move(Out));
}
} // namespace StringConv
