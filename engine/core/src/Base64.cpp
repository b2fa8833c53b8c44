#include "Misc/Base64.h"

namespace
{
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a standard-alphabet character, or -1 for any other code unit.
int32 SextetOf(TCHAR Char)
{
    if (Char >= u'A' && Char <= u'Z')
    {
        return Char - u'A';
    }
    if (Char >= u'a' && Char <= u'z')
    {
        return Char - u'a' + 26;
    }
    if (Char >= u'0' && Char <= u'9')
    {
        return Char - u'0' + 52;
    }
    if (Char == u'+')
    {
        return 62;
    }
    if (Char == u'/')
    {
        return 63;
    }
    return -1;
}
} // namespace

FString FBase64::Encode(const uint8* Source, uint32 Length, EBase64Mode /*Mode*/)
{
    FString Result;
    Result.Reserve(static_cast<int32>((static_cast<uint64>(Length) + 2) / 3 * 4));
    for (uint32 Pos = 0; Pos < Length; Pos += 3)
    {
        const uint32 Remaining = Length - Pos;
        const uint32 Group = (uint32(Source[Pos]) << 16) |
                             (Remaining > 1 ? uint32(Source[Pos + 1]) << 8 : 0) |
                             (Remaining > 2 ? uint32(Source[Pos + 2]) : 0);
        Result.AppendChar(static_cast<TCHAR>(Alphabet[(Group >> 18) & 63]));
        Result.AppendChar(static_cast<TCHAR>(Alphabet[(Group >> 12) & 63]));
        Result.AppendChar(Remaining > 1 ? static_cast<TCHAR>(Alphabet[(Group >> 6) & 63]) : u'=');
        Result.AppendChar(Remaining > 2 ? static_cast<TCHAR>(Alphabet[Group & 63]) : u'=');
    }
    return Result;
}

FString FBase64::Encode(const TArray<uint8>& Source, EBase64Mode Mode)
{
    return Encode(Source.GetData(), static_cast<uint32>(Source.Num()), Mode);
}

bool FBase64::Decode(const FString& Source, TArray<uint8>& Dest, EBase64Mode /*Mode*/)
{
    Dest.Reset();
    const std::u16string_view Text = Source.View();
    size_t Length = Text.size();
    while (Length > 0 && Text[Length - 1] == u'=')
    {
        --Length;
    }
    if (Length % 4 == 1)
    {
        Dest.Empty();
        return false;
    }
    Dest.Reserve(static_cast<int32>(Length / 4 * 3 + 2));
    uint32 Bits = 0;
    int32 BitCount = 0;
    for (size_t Pos = 0; Pos < Length; ++Pos)
    {
        const int32 Sextet = SextetOf(Text[Pos]);
        if (Sextet < 0)
        {
            Dest.Empty();
            return false;
        }
        Bits = (Bits << 6) | static_cast<uint32>(Sextet);
        BitCount += 6;
        if (BitCount >= 8)
        {
            BitCount -= 8;
            Dest.Add(static_cast<uint8>(Bits >> BitCount));
            Bits &= (1u << BitCount) - 1;
        }
    }
    // Bits left over from a final group of two or three characters fill no byte and are dropped.
    return true;
}
