#include "Misc/Base64.h"

#include <array>
#include <cstring>

namespace
{
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of each ASCII code unit of the standard alphabet, and Invalid for every other one.
constexpr uint8 Invalid = 0xFF;
constexpr std::array<uint8, 128> SextetTable = []
{
    std::array<uint8, 128> Table{};
    Table.fill(Invalid);
    for (uint8 Value = 0; Value < 64; ++Value)
    {
        Table[static_cast<uint8>(Alphabet[Value])] = Value;
    }
    return Table;
}();

// Two alphabet characters for each 12-bit value, packed as the two UTF-16 code units they are written
// as, so that three bytes become four characters in two lookups.
const std::array<char16_t, 2 * 4096>& PairTable()
{
    static const std::array<char16_t, 2 * 4096> Table = []
    {
        std::array<char16_t, 2 * 4096> Pairs{};
        for (uint32 Value = 0; Value < 4096; ++Value)
        {
            Pairs[2 * Value] = static_cast<char16_t>(Alphabet[Value >> 6]);
            Pairs[2 * Value + 1] = static_cast<char16_t>(Alphabet[Value & 63]);
        }
        return Pairs;
    }();
    return Table;
}

// The 6-bit value of Char, or Invalid (code units above 127 included).
uint32 SextetOf(TCHAR Char)
{
    return Char < 128 ? SextetTable[Char] : Invalid;
}
} // namespace

FString FBase64::Encode(const uint8* Source, uint32 Length, EBase64Mode /*Mode*/)
{
    // Sized once and written in place: this is on the path of every scrambled link.
    std::u16string Result((static_cast<size_t>(Length) + 2) / 3 * 4, u'=');
    TCHAR* Out = Result.data();
    const char16_t* const Pairs = PairTable().data();
    uint32 Pos = 0;
    for (; Length - Pos >= 3; Pos += 3, Out += 4)
    {
        const uint32 Group =
            (uint32(Source[Pos]) << 16) | (uint32(Source[Pos + 1]) << 8) | uint32(Source[Pos + 2]);
        std::memcpy(Out, Pairs + 2 * (Group >> 12), 2 * sizeof(char16_t));
        std::memcpy(Out + 2, Pairs + 2 * (Group & 0xFFF), 2 * sizeof(char16_t));
    }
    // A final one or two bytes; the rest of their group stays "=".
    if (Pos < Length)
    {
        const bool bTwo = Length - Pos == 2;
        const uint32 Group = (uint32(Source[Pos]) << 16) | (bTwo ? uint32(Source[Pos + 1]) << 8 : 0);
        Out[0] = static_cast<TCHAR>(Alphabet[Group >> 18]);
        Out[1] = static_cast<TCHAR>(Alphabet[(Group >> 12) & 63]);
        if (bTwo)
        {
            Out[2] = static_cast<TCHAR>(Alphabet[(Group >> 6) & 63]);
        }
    }
    return FString(std::move(Result));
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
    const size_t Tail = Length % 4;
    if (Tail == 1)
    {
        Dest.Empty();
        return false;
    }
    // A final group of two characters gives one byte, of three two bytes.
    const size_t Whole = Length - Tail;
    Dest.SetNum(static_cast<int32>(Whole / 4 * 3 + (Tail == 0 ? 0 : Tail - 1)));
    uint8* Out = Dest.GetData();
    const TCHAR* In = Text.data();
    for (size_t Pos = 0; Pos < Whole; Pos += 4, Out += 3)
    {
        const uint32 A = SextetOf(In[Pos]), B = SextetOf(In[Pos + 1]), C = SextetOf(In[Pos + 2]),
                     D = SextetOf(In[Pos + 3]);
        // Invalid has its high bits set, so one test covers the four characters.
        if (((A | B | C | D) & 0xC0) != 0)
        {
            Dest.Empty();
            return false;
        }
        const uint32 Group = (A << 18) | (B << 12) | (C << 6) | D;
        Out[0] = static_cast<uint8>(Group >> 16);
        Out[1] = static_cast<uint8>(Group >> 8);
        Out[2] = static_cast<uint8>(Group);
    }
    if (Tail != 0)
    {
        const uint32 A = SextetOf(In[Whole]), B = SextetOf(In[Whole + 1]),
                     C = Tail == 3 ? SextetOf(In[Whole + 2]) : 0;
        if (((A | B | C) & 0xC0) != 0)
        {
            Dest.Empty();
            return false;
        }
        // Bits of the last character that fill no whole byte are dropped.
        const uint32 Group = (A << 18) | (B << 12) | (C << 6);
        Out[0] = static_cast<uint8>(Group >> 16);
        if (Tail == 3)
        {
            Out[1] = static_cast<uint8>(Group >> 8);
        }
    }
    return true;
}
