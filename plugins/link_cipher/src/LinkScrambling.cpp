#include "LinkScrambling.h"

#include "Containers/StringConv.h"
#include "Misc/Base64.h"
#include "Misc/CString.h"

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
    std::string Utf8 = StringConv::ToUtf8(Link);
    auto* Bytes = reinterpret_cast<uint8*>(Utf8.data());
    CombineWithKey(Bytes, Utf8.size(), Key);
    return FBase64::Encode(Bytes, static_cast<uint32>(Utf8.size()));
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
