#include "LinkScrambling.h"

#include "Containers/StringConv.h"
#include "Misc/Base64.h"
#include "Misc/CString.h"

#include <algorithm>
#include <string_view>

namespace
{
template <typename ByteType>
void CombineWithKey(ByteType* Bytes, size_t Count, uint8 Key)
{
    if (Key == 0)
    {
        return;
    }
    for (size_t Index = 0; Index < Count; ++Index)
    {
        Bytes[Index] = static_cast<ByteType>(static_cast<uint8>(Bytes[Index]) ^ Key);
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
    std::string Bytes = StringConv::ToUtf8(Link);
    CombineWithKey(Bytes.data(), Bytes.size(), Key);
    return FBase64::Encode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<uint32>(Bytes.size()));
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
    const uint8* const End = std::find(Begin, Begin + Count, uint8(0));
    FString Link = StringConv::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(Begin), static_cast<size_t>(End - Begin)));
    Link.TrimEndInline();
    return Link;
}
