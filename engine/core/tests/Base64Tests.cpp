/*
 * Checks Base64 encoding against fixed pairs, and decoding against both fixed texts and the
 * encoder's own output. The encoder must pad to full groups of four, while the decoder takes any
 * number of "=" at the end, or none. Other characters outside the standard alphabet, white space
 * included, make it fail and leave the result empty.
 */
#include "Misc/Base64.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TArray<uint8> BytesOf(const std::string& Text)
{
    // The length comes from size(), not from a terminator, so zero bytes would be kept.
    return TArray<uint8>(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()));
}
} // namespace

TEST(FBase64Test, EncodesWithPadding)
{
    // The last case reaches both symbols of the alphabet: FB FF BF splits into the six-bit values
    // 62, 63, 62, 63, which is "+/+/".
    const std::pair<std::string, const TCHAR*> Cases[] = {
        {"", TEXT("")},
        {"f", TEXT("Zg==")},
        {"fo", TEXT("Zm8=")},
        {"foo", TEXT("Zm9v")},
        {"foob", TEXT("Zm9vYg==")},
        {"foobar", TEXT("Zm9vYmFy")},
        {"\xFB\xFF\xBF", TEXT("+/+/")},
    };
    for (const auto& [Bytes, Text] : Cases)
    {
        EXPECT_EQ(FBase64::Encode(BytesOf(Bytes)), FString(Text)) << Bytes;
    }
}

TEST(FBase64Test, EveryByteValueRoundTrips)
{
    TArray<uint8> All;
    for (int32 Value = 0; Value < 256; ++Value)
    {
        All.Add(static_cast<uint8>(Value));
    }
    // Lengths 254, 255 and 256 leave 2, 0 and 1 bytes after the full groups of three, so each kind
    // of ending is tried.
    for (int32 Length = 254; Length <= 256; ++Length)
    {
        const TArray<uint8> Source(All.GetData(), Length);
        TArray<uint8> Decoded;
        ASSERT_TRUE(FBase64::Decode(FBase64::Encode(Source), Decoded));
        EXPECT_EQ(Decoded, Source);
    }
}

TEST(FBase64Test, DecodeAcceptsAnyTrailingPaddingRun)
{
    const std::pair<const TCHAR*, std::string> Cases[] = {
        {TEXT("Zg=="), "f"}, {TEXT("Zg"), "f"},     {TEXT("Zg="), "f"},    {TEXT("Zg====="), "f"},
        {TEXT("Zm8"), "fo"}, {TEXT("Zm8=="), "fo"}, {TEXT("Zm9v"), "foo"}, {TEXT("Zm9v===="), "foo"},
        {TEXT(""), ""},      {TEXT("===="), ""},    {TEXT("="), ""},       {TEXT("+/+/"), "\xFB\xFF\xBF"},
        {TEXT("Zh=="), "f"}, // the bits of "h" that fill no byte are dropped
    };
    for (const auto& [Text, Bytes] : Cases)
    {
        TArray<uint8> Decoded;
        EXPECT_TRUE(FBase64::Decode(FString(Text), Decoded)) << testing::PrintToString(FString(Text));
        EXPECT_EQ(Decoded, BytesOf(Bytes)) << testing::PrintToString(FString(Text));
    }
}

TEST(FBase64Test, DecodeRejectsAndEmptiesTheResult)
{
    // A single character left after the groups of four carries six bits, too few for a byte, so
    // "Zm9vY" fails with or without padding.
    const FString Cases[] = {
        FString(TEXT("Z")),           FString(TEXT("Zm9vY")),
        FString(TEXT("Zm9vY===")), // remainder 1
        FString(TEXT("Zg==Zg==")),    FString(TEXT("=Zg")),
        FString(TEXT("Zm=v")), // "=" not at the end
        FString(TEXT("Zm 9v")),       FString(TEXT("Zm9v\n")),
        FString(TEXT("\tZm9v")),      FString(TEXT("Zm9v\r\n")),
        FString(TEXT("Zm-v")),        FString(TEXT("Zm_v")),             // URL-safe alphabet
        FString(TEXT("Zm9\u00E9")),   Units({u'Z', u'm', u'9', 0x0141}), // low byte 0x41 is "A"
        Units({u'Z', u'm', 0, u'v'}), FString(TEXT("Zm9v.")),
    };
    for (const FString& Text : Cases)
    {
        // The array starts filled, so that the check below shows that a failed Decode clears it.
        TArray<uint8> Decoded = BytesOf("stale");
        EXPECT_FALSE(FBase64::Decode(Text, Decoded)) << testing::PrintToString(Text);
        EXPECT_TRUE(Decoded.IsEmpty()) << testing::PrintToString(Text);
    }
}
