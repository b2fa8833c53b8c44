/*
 * Fixes the rules for converting between UTF-8 and UTF-16 code units. Tables cover the two
 * directions with well-formed and broken input, where what cannot be converted becomes a question
 * mark. A round trip then covers the code units that have a lossless form, ToUtf8Exact is checked
 * as the variant that refuses instead of replacing, and the last test moves sequences through long
 * ASCII runs. A change to the replacement rules has to keep these tests in step with one another.
 */
#include "Containers/StringConv.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct FFromUtf8Case
{
    const char* What;
    // A std::string can carry a NUL, but only from a literal with the s suffix; a plain literal
    // would end at it.
    std::string Bytes;
    FString Expected;
};

struct FToUtf8Case
{
    const char* What;
    FString Text;
    std::string Bytes;
};
} // namespace

// A broken sequence costs one question mark for its lead and the continuation bytes that belong to
// it: E2 82 before "A" gives "?A", and F5 80 80 80 gives a single "?". Continuation bytes without
// a lead count one by one, and F8 claims none, so F8 88 gives two.
TEST(Utf8Test, FromUtf8DecodesAndReplacesEachIllFormedSequence)
{
    using namespace std::string_literals;
    // Some literals are split because a hex escape takes all hex digits that follow: "\x80b" would
    // be read as one escape. For the pair, U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D
    // give D83D and its lower ten bits 0x200 give DE00.
    const FFromUtf8Case Cases[] = {
        {"ascii", "Link", FString(TEXT("Link"))},
        {"NUL is a character", "a\0b"s, Units({u'a', 0, u'b'})},
        {"two bytes", "\xC3\xA9", FString(TEXT("\u00E9"))},
        {"three bytes", "\xE2\x82\xAC", FString(TEXT("\u20AC"))},
        {"U+FFFF is well formed", "\xEF\xBF\xBF", Units({0xFFFF})},
        {"four bytes become a pair", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
        {"highest code point", "\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},
        {"stray continuation",
         "a\x80"
         "b",
         FString(TEXT("a?b"))},
        {"each stray continuation", "\x80\xBF\x80", FString(TEXT("???"))},
        {"continuation after a full sequence", "\xC3\xA9\xA9", FString(TEXT("\u00E9?"))},
        {"lead at the end", "a\xC3", FString(TEXT("a?"))},
        {"lead before ASCII",
         "\xC3"
         "A",
         FString(TEXT("?A"))},
        {"three-byte lead with one continuation",
         "\xE2\x82"
         "A",
         FString(TEXT("?A"))},
        {"four-byte lead with two, then a new sequence", "\xF0\x9F\x98\xC3\xA9", FString(TEXT("?\u00E9"))},
        {"overlong two bytes", "\xC0\x80", FString(TEXT("?"))},
        {"overlong C1",
         "\xC1\xBF"
         "x",
         FString(TEXT("?x"))},
        {"overlong three bytes", "\xE0\x80\xAF", FString(TEXT("?"))},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", FString(TEXT("?"))},
        {"encoded high surrogate", "\xED\xA0\x80", FString(TEXT("?"))},
        {"encoded low surrogate", "\xED\xBF\xBF", FString(TEXT("?"))},
        {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", FString(TEXT("??"))},
        {"above U+10FFFF", "\xF4\x90\x80\x80", FString(TEXT("?"))},
        {"F5 lead", "\xF5\x80\x80\x80", FString(TEXT("?"))},
        {"F8 lead stands alone", "\xF8\x88", FString(TEXT("??"))},
        {"FF and FE",
         "\xFF\xFE"
         "A",
         FString(TEXT("??A"))},
    };
    for (const FFromUtf8Case& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(StringConv::FromUtf8(Case.Bytes), Case.Expected);
    }
}

TEST(Utf8Test, ToUtf8EncodesPairsAndReplacesWhatHasNoForm)
{
    using namespace std::string_literals;
    // A high surrogate without its low one is replaced alone and takes nothing with it, so D800
    // D83D DE00 gives "?" and then the intact pair. U+FFFE and U+FFFF are replaced too, although
    // FromUtf8 accepts EF BF BF.
    const FToUtf8Case Cases[] = {
        {"ascii and NUL", Units({u'a', 0, u'b'}), "a\0b"s},
        {"two bytes", Units({0x07FF}), "\xDF\xBF"},
        {"three bytes", Units({0x0800, 0xFFFD}), "\xE0\xA0\x80\xEF\xBF\xBD"},
        {"surrogate pair", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"lowest pair", Units({0xD800, 0xDC00}), "\xF0\x90\x80\x80"},
        {"high surrogate alone", Units({u'a', 0xD800, u'b'}), "a?b"},
        {"high surrogate at the end", Units({u'a', 0xDBFF}), "a?"},
        {"low surrogate alone", Units({0xDC00, u'b'}), "?b"},
        {"pair in the wrong order", Units({0xDC00, 0xD800}), "??"},
        {"two highs, then a low", Units({0xD800, 0xD83D, 0xDE00}), "?\xF0\x9F\x98\x80"},
        {"U+FFFE", Units({0xFFFE}), "?"},
        {"U+FFFF", Units({u'x', 0xFFFF}), "x?"},
    };
    for (const FToUtf8Case& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(StringConv::ToUtf8(Case.Text), Case.Bytes);
    }
}

TEST(Utf8Test, EveryOtherCodeUnitRoundTrips)
{
    std::u16string All;
    // The range ends at U+FFFD because ToUtf8 replaces the two units above it. Surrogates are left
    // out here, since alone they would not survive either.
    for (uint32 Unit = 0; Unit <= 0xFFFD; ++Unit)
    {
        if (Unit < 0xD800 || Unit > 0xDFFF)
        {
            All.push_back(static_cast<TCHAR>(Unit));
        }
    }
    // Every supplementary plane, through its first and last pair.
    for (uint32 High = 0xD800; High <= 0xDBFF; High += 0x40)
    {
        // A plane has 0x10000 code points, or 0x40 high surrogates with 0x400 low ones each. The
        // first step adds D800 DC00 for U+10000 and D83F DFFF for U+1FFFF; sixteen steps reach
        // U+10FFFF.
        All.push_back(static_cast<TCHAR>(High));
        All.push_back(0xDC00);
        All.push_back(static_cast<TCHAR>(High + 0x3F));
        All.push_back(0xDFFF);
    }
    const FString Text(All);
    EXPECT_EQ(StringConv::FromUtf8(StringConv::ToUtf8(Text)), Text);
}

TEST(Utf8Test, ExactFormRefusesOnlyUnpairedSurrogates)
{
    // The old content shows that the output is replaced, not appended to.
    std::string Bytes = "stale";
    // U+FFFE and U+FFFF are encoded here, where ToUtf8 would put question marks.
    EXPECT_TRUE(StringConv::ToUtf8Exact(Units({u'a', 0xFFFE, 0xFFFF, 0xD83D, 0xDE00}).View(), Bytes));
    EXPECT_EQ(Bytes, "a\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x9F\x98\x80");
    EXPECT_FALSE(StringConv::ToUtf8Exact(Units({u'a', 0xD800}).View(), Bytes));
    // Failure leaves the output empty: neither the previous result nor the "a" before the bad unit
    // remains.
    EXPECT_TRUE(Bytes.empty());
    EXPECT_FALSE(StringConv::ToUtf8Exact(Units({0xDFFF, u'a'}).View(), Bytes));
}

// ASCII is converted a block at a time; a sequence that ends a run must be decoded by the full rules
// wherever it falls in a block, with the ASCII around it intact.
TEST(Utf8Test, SequencesAmongLongAsciiRunsKeepTheirRules)
{
    struct FPiece
    {
        const char* What;
        std::string Bytes;
        FString Text;
        // What encoding Text gives. It differs from Bytes for broken input, because the question
        // mark made in decoding is then an ordinary character.
        std::string Back;
    };
    const FPiece Pieces[] = {
        {"two bytes", "\xC3\xA9", FString(TEXT("\u00E9")), "\xC3\xA9"},
        {"four bytes", "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"stray continuation", "\x80", FString(TEXT("?")), "?"},
        {"truncated three bytes", "\xE2\x82", FString(TEXT("?")), "?"},
        {"encoded surrogate", "\xED\xA0\x80", FString(TEXT("?")), "?"},
        {"DEL is ASCII", "\x7F", Units({0x7F}), "\x7F"},
        {"two-byte run cut short", "\xC3\xA9\xC3\xA8\xC3", FString(TEXT("\u00E9\u00E8?")),
         "\xC3\xA9\xC3\xA8?"},
        {"three-byte run into a surrogate", "\xE2\x82\xAC\xE2\x82\xAC\xED\xA0\x80",
         FString(TEXT("\u20AC\u20AC?")), "\xE2\x82\xAC\xE2\x82\xAC?"},
        {"overlong inside a two-byte run", "\xC3\xA9\xC1\xBF\xC3\xA9", FString(TEXT("\u00E9?\u00E9")),
         "\xC3\xA9?\xC3\xA9"},
    };
    // The lengths lie on and beside multiples of 16, so a piece starts just before, at and just
    // after such an edge; with 15, the two bytes of C3 A9 fall on either side of it.
    for (const size_t Before : {0, 1, 15, 16, 17, 31, 32, 33, 64})
    {
        // With 0 the piece ends the input, and with 40 a long ASCII run follows it. The tail's
        // letters are no continuation bytes, so a truncated piece stays truncated.
        for (const size_t After : {0, 1, 16, 40})
        {
            for (const FPiece& Piece : Pieces)
            {
                SCOPED_TRACE(testing::Message() << Piece.What << " after " << Before << ", before " << After);
                const std::string Head(Before, 'h');
                const std::string Tail(After, 't');
                const FString Expected = FString::FromAscii(Head) + Piece.Text + FString::FromAscii(Tail);
                EXPECT_EQ(StringConv::FromUtf8(Head + Piece.Bytes + Tail), Expected);
                // Encodes the decoded text, not the input bytes, which is why Back is expected in
                // the middle.
                EXPECT_EQ(StringConv::ToUtf8(Expected), Head + Piece.Back + Tail);
            }
        }
    }
}
