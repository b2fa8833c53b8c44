// UTF-8 and UTF-16 conversion and the native path mapping, read from the same bytes three ways:
//  - as a name from the operating system: FromNativePath then ToNativePath gives the bytes back;
//  - as UTF-8: valid UTF-8 converts to UTF-16 and back to the same bytes;
//  - as UTF-16 code units: text without an unpaired surrogate converts to UTF-8 and back to the same
//    units, and text with one has no exact UTF-8 form.

#include "FuzzCheck.h"

#include "Containers/StringConv.h"
#include "Misc/Paths.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool HasUnpairedSurrogate(const std::u16string& Units)
{
    for (size_t Index = 0; Index < Units.size(); ++Index)
    {
        const char16_t Unit = Units[Index];
        if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Units.size() && Units[Index + 1] >= 0xDC00 &&
            Units[Index + 1] <= 0xDFFF)
        {
            ++Index;
        }
        else if (Unit >= 0xD800 && Unit <= 0xDFFF)
        {
            return true;
        }
    }
    return false;
}

bool HasStandIn(const FString& Text)
{
    for (const TCHAR Unit : Text.View())
    {
        if (Unit >= 0xDC80 && Unit <= 0xDCFF)
        {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);

    const FString Name = FPaths::FromNativePath(Bytes);
    std::string Native;
    if (Bytes.find('\0') == std::string::npos)
    {
        FUZZ_CHECK(FPaths::ToNativePath(Name, Native));
        FUZZ_CHECK(Native == (Bytes.empty() ? std::string(".") : Bytes));
    }
    else
    {
        FUZZ_CHECK(!FPaths::ToNativePath(Name, Native));
    }

    // The path mapping keeps valid UTF-8 as text and stands in for every other byte; the lossy decoder
    // agrees with it exactly on valid UTF-8.
    const FString Decoded = StringConv::FromUtf8(Bytes);
    if (!HasStandIn(Name))
    {
        FUZZ_CHECK(Decoded == Name);
        std::string Encoded;
        FUZZ_CHECK(StringConv::ToUtf8Exact(Decoded.View(), Encoded));
        FUZZ_CHECK(Encoded == Bytes);
    }

    std::u16string Units(Size / 2, u'\0');
    for (size_t Index = 0; Index < Units.size(); ++Index)
    {
        Units[Index] = static_cast<char16_t>(Data[2 * Index] | (Data[2 * Index + 1] << 8));
    }
    std::string Utf8;
    const bool bExact = StringConv::ToUtf8Exact(Units, Utf8);
    FUZZ_CHECK(bExact == !HasUnpairedSurrogate(Units));
    if (bExact)
    {
        FUZZ_CHECK(StringConv::FromUtf8(Utf8).View() == std::u16string_view(Units));
    }
    else
    {
        FUZZ_CHECK(Utf8.empty());
    }
    // The lossy form always decodes again, to as many code units as it had.
    FUZZ_CHECK(StringConv::FromUtf8(StringConv::ToUtf8(Units)).Len() == static_cast<int32>(Units.size()));
    return 0;
}
