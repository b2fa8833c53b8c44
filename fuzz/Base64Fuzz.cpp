// Base64: any bytes encode to text that decodes to the same bytes; any text decodes or is refused
// without reading past its end (text built from the input owns storage that ends at its terminator,
// so AddressSanitizer sees a read beyond it), and what it accepts encodes back to the same text in
// its whole groups of four.

#include "FuzzCheck.h"

#include "Misc/Base64.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
bool IsAlphabet(TCHAR Char)
{
    return (Char >= u'A' && Char <= u'Z') || (Char >= u'a' && Char <= u'z') ||
           (Char >= u'0' && Char <= u'9') || Char == u'+' || Char == u'/';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Encoded = FBase64::Encode(Data, static_cast<uint32>(Size));
    FUZZ_CHECK(Encoded.Len() == static_cast<int32>((Size + 2) / 3 * 4));
    TArray<uint8> Decoded;
    FUZZ_CHECK(FBase64::Decode(Encoded, Decoded));
    FUZZ_CHECK(Decoded == TArray<uint8>(Data, static_cast<int32>(Size)));

    // The same bytes as text, one code unit each.
    std::u16string Units(Size, u'\0');
    for (size_t Index = 0; Index < Size; ++Index)
    {
        Units[Index] = Data[Index];
    }
    const FString Text(std::move(Units));
    TArray<uint8> Bytes;
    if (!FBase64::Decode(Text, Bytes))
    {
        FUZZ_CHECK(Bytes.Num() == 0);
        return 0;
    }
    // Accepted text is alphabet characters followed by padding; its length without the padding fixes
    // the byte count.
    int32 Significant = Text.Len();
    while (Significant > 0 && Text[Significant - 1] == u'=')
    {
        --Significant;
    }
    for (int32 Index = 0; Index < Significant; ++Index)
    {
        FUZZ_CHECK(IsAlphabet(Text[Index]));
    }
    FUZZ_CHECK(Significant % 4 != 1);
    FUZZ_CHECK(Bytes.Num() == Significant / 4 * 3 + (Significant % 4 == 0 ? 0 : Significant % 4 - 1));
    const FString Again = FBase64::Encode(Bytes);
    FUZZ_CHECK(Again.Left(Significant / 4 * 4) == Text.Left(Significant / 4 * 4));
    return 0;
}
