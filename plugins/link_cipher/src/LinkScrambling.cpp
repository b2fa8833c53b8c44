#include "LinkScrambling.h"

#include "Containers/StringConv.h"
#include "Misc/Base64.h"
#include "Misc/CString.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
void CombineWithKey(uint8* Bytes, size_t Count, uint8 Key)
{
    if (Key == 0)
    {
        return;
    }
    // Eight bytes a step, the key byte in every lane: links can be long, and this runs on the game thread.
    const uint64 Lanes = 0x0101010101010101ull * Key;
    size_t Index = 0;
    for (; Index + sizeof(Lanes) <= Count; Index += sizeof(Lanes))
    {
        uint64 Word;
        std::memcpy(&Word, Bytes + Index, sizeof(Word));
        Word ^= Lanes;
        std::memcpy(Bytes + Index, &Word, sizeof(Word));
    }
    for (; Index < Count; ++Index)
    {
        Bytes[Index] ^= Key;
    }
}
} // namespace

uint8 LinkScrambling::KeyByte(const FString& Key)
{
    // Two's complement, so a negative number gives the low byte of its 32-bit form.
    return static_cast<uint8>(static_cast<uint32>(_wtoi(*Key)) & 0xFFu);
}

FString LinkScrambling::Scramble(const FString& Link, uint8 Key)
{
    // A long link goes through in pieces, so that only the result is ever as large as the link: the
    // Base64 of bytes cut at multiples of three is the Base64 of the whole, and a piece never ends
    // between the two halves of a surrogate pair, which convert together.
    constexpr size_t PieceUnits = 16 * 1024;
    const std::u16string_view Units = Link.View();
    FString Result;
    Result.Reserve(static_cast<int32>(std::min<size_t>((Units.size() + 2) / 3 * 4, INT32_MAX)));
    std::string Pending;
    size_t Pos = 0;
    while (Pos < Units.size())
    {
        size_t Count = std::min(PieceUnits, Units.size() - Pos);
        if (Pos + Count < Units.size() && Units[Pos + Count - 1] >= 0xD800 &&
            Units[Pos + Count - 1] <= 0xDBFF)
        {
            --Count;
        }
        Pending += StringConv::ToUtf8(Units.substr(Pos, Count));
        Pos += Count;
        // Bytes that do not fill a group of three wait for the next piece, unless this was the last.
        const size_t Ready = Pos < Units.size() ? Pending.size() / 3 * 3 : Pending.size();
        auto* Bytes = reinterpret_cast<uint8*>(Pending.data());
        CombineWithKey(Bytes, Ready, Key);
        Result += FBase64::Encode(Bytes, static_cast<uint32>(Ready));
        Pending.erase(0, Ready);
    }
    return Result;
}

FString LinkScrambling::Unscramble(const FString& Text, uint8 Key)
{
    TArray<uint8> Bytes;
    if (!FBase64::Decode(Text, Bytes))
    {
        return FString();
    }
    uint8* const Begin = Bytes.GetData();
    const size_t Count = static_cast<size_t>(Bytes.Num());
    CombineWithKey(Begin, Count, Key);
    // The link ends at the first zero byte, as a C string would, and never beyond the decoded data.
    const void* const Zero = Count == 0 ? nullptr : std::memchr(Begin, 0, Count);
    const size_t Kept =
        Zero == nullptr ? Count : static_cast<size_t>(static_cast<const uint8*>(Zero) - Begin);
    FString Link = StringConv::FromUtf8(std::string_view(reinterpret_cast<const char*>(Begin), Kept));
    Link.TrimEndInline();
    return Link;
}
