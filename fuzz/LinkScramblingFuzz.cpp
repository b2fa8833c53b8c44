// Link scrambling. The input's first byte gives the length of a key text that follows it; the rest is
// the link, or any text to unscramble. Then:
//  - a scrambled link is Base64 and unscrambles with the same key to the link as its UTF-8 bytes
//    read back: up to its first NUL, without trailing white space;
//  - any text unscrambles, or gives the empty string, without a NUL or trailing white space.

#include "FuzzCheck.h"

#include "Containers/StringConv.h"
#include "CypherelBPLibrary.h"
#include "Misc/Base64.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
bool EndsClean(const FString& Text)
{
    return Text.View().find(u'\0') == std::u16string_view::npos &&
           (Text.IsEmpty() || !FChar::IsWhitespace(Text[Text.Len() - 1]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
    {
        return 0;
    }
    const size_t KeySize = std::min<size_t>(Data[0] % 16, Size - 1);
    const std::string_view Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const FString Key = StringConv::FromUtf8(Bytes.substr(0, KeySize));
    const FString Link = StringConv::FromUtf8(Bytes.substr(KeySize));

    const FString Scrambled = UCypherelBPLibrary::EncryptLink(Link, Key);
    TArray<uint8> Decoded;
    FUZZ_CHECK(FBase64::Decode(Scrambled, Decoded));
    FUZZ_CHECK(static_cast<size_t>(Decoded.Num()) == StringConv::ToUtf8(Link).size());

    FString Expected = StringConv::FromUtf8(StringConv::ToUtf8(Link));
    const size_t Nul = Expected.View().find(u'\0');
    if (Nul != std::u16string_view::npos)
    {
        Expected = Expected.Left(static_cast<int32>(Nul));
    }
    Expected.TrimEndInline();
    FUZZ_CHECK(UCypherelBPLibrary::DecryptLink(Scrambled, Key) == Expected);

    const FString Unscrambled = UCypherelBPLibrary::DecryptLink(Link, Key);
    FUZZ_CHECK(EndsClean(Unscrambled));
    TArray<uint8> Ignored;
    if (!FBase64::Decode(Link, Ignored))
    {
        FUZZ_CHECK(Unscrambled.IsEmpty());
    }
    return 0;
}
