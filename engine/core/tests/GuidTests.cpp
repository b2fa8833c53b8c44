/*
 * Checks the two text layouts of a GUID against known components, then draws many new ones and
 * looks for repeats, malformed text and bits that never change.
 */
#include "Misc/Guid.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

TEST(FGuidTest, TextLayoutFromKnownComponents)
{
    const FGuid Guid(0x01234567, 0x89ABCDEF, 0x0A1B2C3D, 0xFEDCBA98);
    EXPECT_EQ(Guid.ToString(), FString(TEXT("0123456789ABCDEF0A1B2C3DFEDCBA98")));
    EXPECT_EQ(Guid.ToString(EGuidFormats::Digits), FString(TEXT("0123456789ABCDEF0A1B2C3DFEDCBA98")));
    // The hyphens fall at 8-4-4-4-12 digits and so cut the second and third components in half:
    // 89ABCDEF becomes 89AB-CDEF, and 0A1B2C3D becomes 0A1B-2C3D.
    EXPECT_EQ(Guid.ToString(EGuidFormats::DigitsWithHyphens),
              FString(TEXT("01234567-89AB-CDEF-0A1B-2C3DFEDCBA98")));

    // Each component is padded to eight digits, so 1 prints as 00000001. Without the padding,
    // different GUIDs could share one text.
    const FGuid Small(0, 1, 2, 3);
    EXPECT_EQ(Small.ToString(EGuidFormats::Digits), FString(TEXT("00000000000000010000000200000003")));
    EXPECT_EQ(Small.ToString(EGuidFormats::DigitsWithHyphens),
              FString(TEXT("00000000-0000-0001-0000-000200000003")));
    EXPECT_FALSE(FGuid().IsValid());
}

TEST(FGuidTest, NewGuidsAreRandomInEveryBit)
{
    const std::regex Digits("[0-9A-F]{32}");
    const std::regex Hyphens("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> Seen;
    // AnySet gathers the bits seen as 1 and AnyClear those seen as 0; a bit that varies ends up
    // set in both. The fixed version bits of a version 4 UUID would fail this.
    uint32 AnySet[4] = {};
    uint32 AnyClear[4] = {};
    constexpr int32 Count = 256;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FGuid Guid = FGuid::NewGuid();
        EXPECT_TRUE(Guid.IsValid());
        const std::string Text = StringConv::ToUtf8(Guid.ToString(EGuidFormats::Digits));
        EXPECT_TRUE(std::regex_match(Text, Digits)) << Text;
        EXPECT_TRUE(
            std::regex_match(StringConv::ToUtf8(Guid.ToString(EGuidFormats::DigitsWithHyphens)), Hyphens));
        Seen.insert(Text);
        const uint32 Parts[4] = {Guid.A, Guid.B, Guid.C, Guid.D};
        for (int32 Part = 0; Part < 4; ++Part)
        {
            AnySet[Part] |= Parts[Part];
            AnyClear[Part] |= ~Parts[Part];
        }
    }
    // The set drops repeated texts, so its size equals the number of draws only if all of them
    // differ.
    EXPECT_EQ(Seen.size(), static_cast<size_t>(Count));
    // With all 128 bits random, a bit that never changes in 256 draws has odds of 2^-255.
    for (int32 Part = 0; Part < 4; ++Part)
    {
        EXPECT_EQ(AnySet[Part], 0xFFFFFFFFu) << Part;
        EXPECT_EQ(AnyClear[Part], 0xFFFFFFFFu) << Part;
    }
}
