/*
 * Implements comparison, search, slicing, trimming, formatting and hashing for a string of 16-bit
 * units. Comparison and search all go through one range matcher, whose case folding covers ASCII
 * letters only, and the hash folds the same way so that it agrees with case-insensitive equality.
 * Slices clamp their arguments instead of failing, while formatting checks its format against the
 * arguments. The copying trims work on a copy through the in-place ones.
 */
#include "Containers/String.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// Units of 128 and above match only when identical, even with IgnoreCase, so an accented capital
// differs from its small letter.
bool CharsMatch(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
{
    return A == B || (SearchCase == ESearchCase::IgnoreCase && A < 128 && B < 128 &&
                      FChar::ToLowerAscii(A) == FChar::ToLowerAscii(B));
}

bool RangeMatches(std::u16string_view A, std::u16string_view B, ESearchCase::Type SearchCase)
{
    if (A.size() != B.size())
    {
        return false;
    }
    for (size_t Index = 0; Index < A.size(); ++Index)
    {
        if (!CharsMatch(A[Index], B[Index], SearchCase))
        {
            return false;
        }
    }
    return true;
}

// Digits come out lowest first, so they are collected in a buffer and copied backwards; in base 10
// a uint64 needs at most 20 of them. Width counts the sign. Spaces go before the sign and zeros
// after it: -42 in width 5 becomes "  -42" or "-0042".
void AppendNumber(std::u16string& Out, uint64 Magnitude, bool bNegative, int32 Base, bool bUpper, int32 Width,
                  bool bZeroPad)
{
    char Digits[32];
    int32 Count = 0;
    // The body runs at least once, so that zero still yields the digit 0.
    do
    {
        const int32 Digit = static_cast<int32>(Magnitude % static_cast<uint64>(Base));
        Digits[Count++] = static_cast<char>(Digit < 10 ? '0' + Digit : (bUpper ? 'A' : 'a') + Digit - 10);
        Magnitude /= static_cast<uint64>(Base);
    } while (Magnitude != 0);
    const int32 Used = Count + (bNegative ? 1 : 0);
    const int32 Pad = std::max(0, Width - Used);
    if (!bZeroPad)
    {
        Out.append(static_cast<size_t>(Pad), u' ');
    }
    if (bNegative)
    {
        Out.push_back(u'-');
    }
    if (bZeroPad)
    {
        Out.append(static_cast<size_t>(Pad), u'0');
    }
    while (Count > 0)
    {
        Out.push_back(static_cast<TCHAR>(Digits[--Count]));
    }
}
} // namespace

void FailCheck(const char* Expr, const char* File, int Line)
{
    std::fprintf(stderr, "Check failed: %s (%s:%d)\n", Expr, File, Line);
    std::abort();
}

FString FString::FromAscii(std::string_view Ascii)
{
    FString Result;
    Result.Data.reserve(Ascii.size());
    for (char Char : Ascii)
    {
        // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; where char is signed, a
        // direct cast would extend the sign to 0xFFE9.
        Result.Data.push_back(static_cast<TCHAR>(static_cast<unsigned char>(Char)));
    }
    return Result;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
    return RangeMatches(Data, Other.Data, SearchCase);
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
    return Prefix.Data.size() <= Data.size() &&
           RangeMatches(View().substr(0, Prefix.Data.size()), Prefix.Data, SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
    // The length test must come first, because the unsigned subtraction would wrap for a suffix
    // longer than the string.
    return Suffix.Data.size() <= Data.size() &&
           RangeMatches(View().substr(Data.size() - Suffix.Data.size()), Suffix.Data, SearchCase);
}

int32 FString::Find(const FString& Sub, ESearchCase::Type SearchCase, ESearchDir::Type Dir,
                    int32 StartPosition) const
{
    const int32 SubLen = Sub.Len();
    // The last index where Sub still fits; negative when Sub is the longer one. An empty Sub fits
    // everywhere, even at Len().
    const int32 Last = Len() - SubLen;
    if (Last < 0)
    {
        return INDEX_NONE;
    }
    if (Dir == ESearchDir::FromStart)
    {
        for (int32 Index = std::max(0, StartPosition); Index <= Last; ++Index)
        {
            if (RangeMatches(View().substr(static_cast<size_t>(Index), static_cast<size_t>(SubLen)), Sub.Data,
                             SearchCase))
            {
                return Index;
            }
        }
    }
    else
    {
        // Searching backwards, StartPosition bounds the end of the match, not its start. For "bc"
        // in "abcabc" with StartPosition 5, First is min(4, 5 - 2) = 3, so the match at 4 is
        // passed over and 1 is returned.
        const int32 First = StartPosition == INDEX_NONE ? Last : std::min(Last, StartPosition - SubLen);
        for (int32 Index = First; Index >= 0; --Index)
        {
            if (RangeMatches(View().substr(static_cast<size_t>(Index), static_cast<size_t>(SubLen)), Sub.Data,
                             SearchCase))
            {
                return Index;
            }
        }
    }
    return INDEX_NONE;
}

FString FString::Left(int32 Count) const
{
    return FString(View().substr(0, static_cast<size_t>(std::clamp(Count, 0, Len()))));
}

FString FString::Right(int32 Count) const
{
    const int32 Kept = std::clamp(Count, 0, Len());
    return FString(View().substr(static_cast<size_t>(Len() - Kept)));
}

FString FString::Mid(int32 Start, int32 Count) const
{
    const int32 From = std::clamp(Start, 0, Len());
    // Count is limited by what remains after From rather than added to it, so a huge Count cannot
    // overflow: Mid(4, 10) of "abcdef" keeps 2 units, "ef".
    const int32 Kept = std::clamp(Count, 0, Len() - From);
    return FString(View().substr(static_cast<size_t>(From), static_cast<size_t>(Kept)));
}

void FString::TrimStartInline()
{
    size_t First = 0;
    while (First < Data.size() && FChar::IsWhitespace(Data[First]))
    {
        ++First;
    }
    Data.erase(0, First);
}

void FString::TrimEndInline()
{
    size_t End = Data.size();
    while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
    {
        --End;
    }
    Data.resize(End);
}

void FString::TrimStartAndEndInline()
{
    // The end goes first, so that the erase at the front has fewer units to move.
    TrimEndInline();
    TrimStartInline();
}

FString FString::TrimStart() const
{
    FString Result(*this);
    Result.TrimStartInline();
    return Result;
}

FString FString::TrimEnd() const
{
    FString Result(*this);
    Result.TrimEndInline();
    return Result;
}

FString FString::TrimStartAndEnd() const
{
    FString Result(*this);
    Result.TrimStartAndEndInline();
    return Result;
}

// Copies the format through and replaces each conversion with the next argument, in order. A
// conversion is a percent sign, an optional 0, an optional width and one letter; there is no
// precision, left alignment or length modifier.
FString FString::PrintfImpl(std::u16string_view Format, const FFormatArg* Args, int32 NumArgs)
{
    FString Result;
    std::u16string& Out = Result.Data;
    int32 NextArg = 0;
    for (size_t Pos = 0; Pos < Format.size(); ++Pos)
    {
        const TCHAR Char = Format[Pos];
        if (Char != u'%')
        {
            Out.push_back(Char);
            continue;
        }
        ++Pos;
        check(Pos < Format.size());
        if (Format[Pos] == u'%')
        {
            Out.push_back(u'%');
            continue;
        }
        bool bZeroPad = false;
        // Only the first 0 is the flag; later zeros belong to the width, so "%010d" means zero
        // padding to width 10.
        if (Format[Pos] == u'0')
        {
            bZeroPad = true;
            ++Pos;
        }
        int32 Width = 0;
        while (Pos < Format.size() && FChar::IsDigit(Format[Pos]))
        {
            Width = Width * 10 + (Format[Pos] - u'0');
            ++Pos;
        }
        check(Pos < Format.size() && NextArg < NumArgs);
        const FFormatArg& Arg = Args[NextArg++];
        switch (Format[Pos])
        {
        case u's':
            check(Arg.Kind == FFormatArg::Text);
            // Text is padded on the left with spaces, even when the 0 flag is given, and is never
            // cut to the width.
            if (static_cast<int32>(Arg.TextValue.size()) < Width)
            {
                Out.append(static_cast<size_t>(Width) - Arg.TextValue.size(), u' ');
            }
            Out.append(Arg.TextValue);
            break;
        case u'd':
        case u'i':
            check(Arg.Kind != FFormatArg::Text);
            if (Arg.Kind == FFormatArg::Signed && Arg.SignedValue < 0)
            {
                // Negating after the cast to unsigned is defined for every value; the lowest int64
                // gives 2^63, which has no positive int64 form.
                AppendNumber(Out, 0 - static_cast<uint64>(Arg.SignedValue), true, 10, false, Width, bZeroPad);
            }
            else
            {
                AppendNumber(Out, Arg.UnsignedValue, false, 10, false, Width, bZeroPad);
            }
            break;
        case u'u':
        case u'x':
        case u'X':
            check(Arg.Kind != FFormatArg::Text);
            AppendNumber(Out, Arg.UnsignedValue, false, Format[Pos] == u'u' ? 10 : 16, Format[Pos] == u'X',
                         Width, bZeroPad);
            break;
        case u'c':
            check(Arg.Kind != FFormatArg::Text);
            Out.push_back(static_cast<TCHAR>(Arg.UnsignedValue));
            break;
        default:
            // A negated string literal is false, so this check fails for every letter not handled
            // above.
            check(!"unsupported conversion in FString::Printf");
        }
    }
    // Arguments left over are an error too, just as too few are.
    check(NextArg == NumArgs);
    return Result;
}

bool FChar::IsWhitespace(TCHAR Char)
{
    return (Char >= 0x09 && Char <= 0x0D) || Char == 0x20 || Char == 0x85 || Char == 0xA0 || Char == 0x1680 ||
           (Char >= 0x2000 && Char <= 0x200A) || Char == 0x2028 || Char == 0x2029 || Char == 0x202F ||
           Char == 0x205F || Char == 0x3000;
}

uint32 GetTypeHash(const FString& Value)
{
    // Fold 'A'-'Z' onto 'a'-'z' in chunks (a loop the compiler vectorises) and hash each chunk with the
    // standard library's string hash, so that keys equal ignoring ASCII case hash alike at the speed
    // of an ordinary string hash.
    constexpr size_t ChunkSize = 128;
    TCHAR Folded[ChunkSize];
    const std::u16string_view Text = Value.View();
    // Starting from the length makes it part of the hash; an empty string skips the loop and
    // hashes to 0.
    uint64 Hash = Text.size();
    for (size_t Pos = 0; Pos < Text.size(); Pos += ChunkSize)
    {
        const size_t Count = std::min(ChunkSize, Text.size() - Pos);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            Folded[Index] = FChar::ToLowerAscii(Text[Pos + Index]);
        }
        // Multiplying the running value before mixing in the next chunk makes the order of chunks
        // count. A text of 200 units is hashed as chunks of 128 and 72.
        Hash = (Hash * 0x9E3779B97F4A7C15ull) ^
               std::hash<std::u16string_view>{}(std::u16string_view(Folded, Count));
    }
    // Folds the upper half into the lower, so that the bits cut off by the cast still have an
    // effect.
    return static_cast<uint32>(Hash ^ (Hash >> 32));
}
