/*
 * Pins down how FString formats, compares, searches, slices, trims and appends. The tests share no
 * state and build their own strings, so they can run in any order. Defaults matter here: Equals
 * and == are case-sensitive, while StartsWith, EndsWith and Find ignore case unless told
 * otherwise. Out-of-range counts and empty strings give defined results instead of failing.
 */
#include "Containers/String.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

TEST(FStringTest, PrintfFormatsArgumentsNotCallerText)
{
    // The argument itself looks like a format. It must come out unchanged, which shows that
    // inserted text is not scanned for conversions again.
    const FString Name(TEXT("%d%s"));
    EXPECT_EQ(FString::Printf(TEXT("Morvanta %s"), Name), FString(TEXT("Morvanta %d%s")));
    EXPECT_EQ(FString::Printf(TEXT("%08X-%04X %d%%"), 0xABCu, 0x1Fu, -42),
              FString(TEXT("00000ABC-001F -42%")));
}

TEST(FStringTest, PrintfFormats)
{
    const TCHAR* Raw = TEXT("raw");
    // Both an FString and a raw TCHAR pointer are accepted for %s.
    EXPECT_EQ(FString::Printf(TEXT("%s|%s"), FString(TEXT("a")), Raw), FString(TEXT("a|raw")));
    EXPECT_EQ(FString::Printf(TEXT("KEY-%d-%s"), 11, FString(TEXT("AB"))), FString(TEXT("KEY-11-AB")));
    // An int64 prints in full through plain %d; the argument's type sets the width, so no length
    // modifier is needed as in C.
    EXPECT_EQ(FString::Printf(TEXT("%d %d"), INT32_MIN, int64(INT64_MIN)),
              FString(TEXT("-2147483648 -9223372036854775808")));
    // The width is a minimum: wider values are never cut.
    EXPECT_EQ(FString::Printf(TEXT("%04X %08X"), 0x12345u, 0xFFFFFFFFu), FString(TEXT("12345 FFFFFFFF")));
    EXPECT_EQ(FString::Printf(TEXT("%04X"), 0u), FString(TEXT("0000")));
    // A signed argument prints as C prints it: the unsigned integer of its promoted width.
    EXPECT_EQ(FString::Printf(TEXT("%08X %x %u"), int32(-1), int16(-2), int8(-1)),
              FString(TEXT("FFFFFFFF fffffffe 4294967295")));
    // The same rule in hexadecimal: a 64-bit -1 gives sixteen digits, while the int 255 is padded
    // to eight.
    EXPECT_EQ(FString::Printf(TEXT("%X %08X"), int64(-1), 255), FString(TEXT("FFFFFFFFFFFFFFFF 000000FF")));
    // Only the format's own %% collapses to one sign; the two in the argument both stay.
    EXPECT_EQ(FString::Printf(TEXT("100%% %s"), FString(TEXT("%%"))), FString(TEXT("100% %%")));
    EXPECT_EQ(FString::Printf(TEXT("no arguments")), FString(TEXT("no arguments")));
}

// A pair of strings and whether they match when case is ignored; the loop below compares them in
// both orders.
struct FEqualsCase
{
    const TCHAR* A;
    const TCHAR* B;
    bool bEqualIgnoringCase;
};

TEST(FStringTest, EqualsIgnoreCaseFoldsOnlyAsciiLetters)
{
    const FEqualsCase Cases[] = {
        {TEXT("Prod"), TEXT("pROD"), true},
        {TEXT(""), TEXT(""), true},
        {TEXT("AZaz09"), TEXT("azAZ09"), true},
        {TEXT("Prod"), TEXT("Prod "), false}, // lengths differ
        {TEXT("Prod"), TEXT("Pro"), false},
        {TEXT("["), TEXT("{"), false}, // 0x5B and 0x7B differ only in bit 5 but are no letters
        {TEXT("@"), TEXT("`"), false},
        {TEXT("\u00E9"), TEXT("\u00C9"), false}, // e-acute: above 127, never folded
        {TEXT("\u212A"), TEXT("k"), false},      // Kelvin sign
        {TEXT("\u017F"), TEXT("s"), false},      // long s
        {TEXT("\uFF21"), TEXT("\uFF41"), false}, // full-width A and a
    };
    for (const FEqualsCase& Case : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(FString(Case.A)) + " vs " +
                     testing::PrintToString(FString(Case.B)));
        EXPECT_EQ(FString(Case.A).Equals(FString(Case.B), ESearchCase::IgnoreCase), Case.bEqualIgnoringCase);
        // The swapped order catches a comparison that looks only at the length of its left side,
        // as "Pro" against "Prod" would show.
        EXPECT_EQ(FString(Case.B).Equals(FString(Case.A), ESearchCase::IgnoreCase), Case.bEqualIgnoringCase);
    }
    // Without a search case, both Equals and == tell upper from lower case.
    EXPECT_FALSE(FString(TEXT("Prod")).Equals(FString(TEXT("prod"))));
    EXPECT_FALSE(FString(TEXT("Prod")) == FString(TEXT("prod")));
}

TEST(FStringTest, StartsEndsWithAndFind)
{
    const FString Url(TEXT("http://Host/client/Patches.json"));
    EXPECT_TRUE(Url.StartsWith(FString(TEXT("HTTP://"))));
    EXPECT_FALSE(Url.StartsWith(FString(TEXT("HTTP://")), ESearchCase::CaseSensitive));
    // An empty prefix matches, and below, a prefix longer than the text does not.
    EXPECT_TRUE(Url.StartsWith(FString()));
    EXPECT_FALSE(FString(TEXT("ab")).StartsWith(FString(TEXT("abc"))));
    EXPECT_TRUE(Url.EndsWith(FString(TEXT("PATCHES.JSON"))));
    EXPECT_FALSE(Url.EndsWith(FString(TEXT("PATCHES.JSON")), ESearchCase::CaseSensitive));
    EXPECT_FALSE(FString(TEXT("/")).EndsWith(FString(TEXT("//"))));

    const FString Text(TEXT("abcABC"));
    // Ignoring case, "BC" already matches the "bc" at index 1; the case-sensitive search below
    // passes over it and finds index 4.
    EXPECT_EQ(Text.Find(FString(TEXT("BC"))), 1);
    EXPECT_EQ(Text.Find(FString(TEXT("BC")), ESearchCase::CaseSensitive), 4);
    EXPECT_EQ(Text.Find(FString(TEXT("bc")), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 4);
    // Starting at 2 skips the match at 1, and the result 4 still counts from the beginning of the
    // text, not from the start position.
    EXPECT_EQ(Text.Find(FString(TEXT("bc")), ESearchCase::IgnoreCase, ESearchDir::FromStart, 2), 4);
    EXPECT_EQ(Text.Find(FString(TEXT("x"))), INDEX_NONE);
    EXPECT_EQ(FString().Find(FString(TEXT("x"))), INDEX_NONE);
    EXPECT_EQ(FString(TEXT("a=b=c")).Find(FString(TEXT("="))), 1);
}

TEST(FStringTest, LeftMidRightClampTheirCounts)
{
    const FString Text(TEXT("0123456789"));
    EXPECT_EQ(Text.Left(4), FString(TEXT("0123")));
    EXPECT_EQ(Text.Left(100), Text);
    // A negative count is taken as 0, and one beyond the length as the whole text.
    EXPECT_EQ(Text.Left(-1), FString());
    EXPECT_EQ(Text.Right(3), FString(TEXT("789")));
    // Without a count, Mid runs to the end: from index 8 of ten characters that leaves two.
    EXPECT_EQ(Text.Mid(8), FString(TEXT("89")));
    EXPECT_EQ(Text.Mid(3, 2), FString(TEXT("34")));
    // A start beyond the end gives an empty string.
    EXPECT_EQ(Text.Mid(20, 2), FString());
}

TEST(FStringTest, TrimmingUsesTheFixedWhiteSpaceSet)
{
    // Tab, LF, VT, FF, CR and space must count; U+00A0 and U+3000 are in the Unicode set used.
    const FString Padded(TEXT("\t\n\v\f\r \u00A0\u3000a b\t\n\v\f\r \u00A0\u3000"));
    // The space between a and b stays, since trimming stops at the first other character from
    // either end.
    EXPECT_EQ(Padded.TrimStartAndEnd(), FString(TEXT("a b")));
    EXPECT_EQ(Padded.TrimStart(), FString(TEXT("a b\t\n\v\f\r \u00A0\u3000")));
    EXPECT_EQ(Padded.TrimEnd(), FString(TEXT("\t\n\v\f\r \u00A0\u3000a b")));

    FString InPlace = Padded;
    // Only the end is trimmed here, so the next inline call still has the leading white space to
    // remove.
    InPlace.TrimEndInline();
    EXPECT_EQ(InPlace, Padded.TrimEnd());
    InPlace.TrimStartAndEndInline();
    EXPECT_EQ(InPlace, FString(TEXT("a b")));

    EXPECT_EQ(FString(TEXT(" \t\r\n ")).TrimStartAndEnd(), FString());
    EXPECT_EQ(FString().TrimStartAndEnd(), FString());
    // Zero-width space, byte-order mark, NUL and U+001F are not white space.
    const FString NotSpace = Units({0x200B, u'x', 0xFEFF, 0x0000, 0x001F});
    // The string begins with U+200B and ends with U+001F, so wrongly trimming either end would
    // change it.
    EXPECT_EQ(NotSpace.TrimStartAndEnd(), NotSpace);
}

TEST(FStringTest, FromAsciiAndAppend)
{
    FString Text = FString::FromAscii("Morvanta");
    Text += TEXT(" ");
    Text += FString(TEXT("Beta"));
    Text += u'!';
    EXPECT_EQ(Text, FString(TEXT("Morvanta Beta!")));
    // The length counts code units: 8 + 1 + 4 + 1 = 14.
    EXPECT_EQ(Text.Len(), 14);
    EXPECT_EQ(TEXT("<") + Text.Left(3) + TEXT(">"), FString(TEXT("<Mor>")));
}
