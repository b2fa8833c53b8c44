/*
 * Pins down the scrambled-link format: how a key text becomes one key byte, how a link becomes
 * Base64, and what comes back from padded, malformed, cut or ill-formed input. All tests but the
 * last put each case through direct calls and through reflection with the same expectations. The
 * operations take the key as text, so many cases use a key such as "0", which leaves the bytes as
 * they are and makes the expected text plain Base64. The last test compares long links with
 * ScrambledByDefinition, a simple second implementation kept in this file.
 */
#include "Containers/StringConv.h"
#include "CypherelBPLibrary.h"
#include "LinkScrambling.h"
#include "Misc/Base64.h"
#include "TestSupport/TestText.h"
#include "UObject/ReflectedCall.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using FLinkOperation = std::function<FString(const FString&, const FString&)>;

// Holds both operations, so that a round trip goes out and comes back by the same route.
struct FRoute
{
    const char* Name;
    FLinkOperation Encrypt;
    FLinkOperation Decrypt;
};

// Content reaches the operations through reflection; the direct call is the same operation.
const FRoute Routes[] = {
    {"direct", &UCypherelBPLibrary::EncryptLink, &UCypherelBPLibrary::DecryptLink},
    {"reflected", CallReflected<&UCypherelBPLibrary::EncryptLink>,
     CallReflected<&UCypherelBPLibrary::DecryptLink>},
};

// Builds scrambled text from exact bytes, which allows input that no link would give, such as
// ill-formed UTF-8.
FString Base64Of(std::initializer_list<uint8> Bytes)
{
    const TArray<uint8> Array(Bytes);
    return FBase64::Encode(Array);
}

class LinkScramblingTest : public testing::Test
{
protected:
    // Runs once, before the first test of the suite, so that the reflected route has its class
    // registered.
    static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }
};

TEST_F(LinkScramblingTest, KeyByteIsTheLowByteOfTheNumberTheKeyStartsWith)
{
    struct FCase
    {
        const char16_t* Key;
        uint8 Byte;
    };
    // Reading stops at the first character that does not fit, so "0x1F" is 0. For negative numbers
    // the low byte is counted down from 256: -42 gives 256 - 42 = 214. Saturation explains the
    // last group: everything from 2147483647 up reads as 0x7FFFFFFF, whose low byte is 255, and
    // everything from -2147483648 down as 0x80000000, whose low byte is 0.
    const FCase Cases[] = {
        // Plain numbers, and what the reader skips or ignores around them.
        {u"42", 42},
        {u"  42", 42},
        {u"\t\n\v\f\r 42", 42},
        {u"+42", 42},
        {u"42abc", 42},
        {u"42 7", 42},
        {u"0x1F", 0},
        {u"007", 7},
        // No number at the start.
        {u"", 0},
        {u"abc", 0},
        {u"+-1", 0},
        {u"- 1", 0},
        {u"x42", 0},
        // Negative numbers give the low byte of their two's complement.
        {u"-1", 255},
        {u"-42", 214},
        {u"-256", 0},
        // Multiples of 256 leave the bytes unchanged.
        {u"256", 0},
        {u"512", 0},
        {u"257", 1},
        {u"298", 42},
        // Saturation at the 32-bit range.
        {u"2147483647", 255},
        {u"2147483648", 255},
        {u"99999999999999999999999", 255},
        {u"-2147483648", 0},
        {u"-2147483649", 0},
        {u"-99999999999999999999999", 0},
    };
    for (const FCase& Case : Cases)
    {
        const FString Key(Case.Key);
        SCOPED_TRACE("key '" + Utf8(Key) + "'");
        EXPECT_EQ(LinkScrambling::KeyByte(Key), Case.Byte);
        // The same byte must come out when the key goes through the whole operation: for "42" the
        // letter becomes 0x41 ^ 0x2A = 0x6B.
        for (const FRoute& Route : Routes)
        {
            SCOPED_TRACE(Route.Name);
            // "A" is 0x41: its one scrambled byte shows the key byte.
            EXPECT_EQ(Route.Encrypt(FString(TEXT("A")), Key),
                      Base64Of({static_cast<uint8>(0x41 ^ Case.Byte)}));
        }
    }
}

TEST_F(LinkScramblingTest, KeysOfTheSameKeyByteUnscrambleEachOther)
{
    const FString Link(TEXT("https://patch.morvanta.example/client/"));
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        const FString Scrambled = Route.Encrypt(Link, FString(TEXT("42")));
        // The first three bytes show the steps: "htt" is 0x68 0x74 0x74, which combined with 0x2A
        // gives 0x42 0x5E 0x5E, written in Base64 as "Ql5e".
        EXPECT_EQ(Scrambled, FString(TEXT("Ql5eWlkQBQVaS15JQgRHRVhcS0ReSwRPUktHWkZPBUlGQ09EXgU=")));
        // All of these read as numbers with the low byte 42: 298 is 256 + 42 and -214 is -256 +
        // 42. Text after the number has no effect.
        for (const TCHAR* Key : {TEXT("42"), TEXT(" +42"), TEXT("42 and more"), TEXT("298"), TEXT("-214")})
        {
            EXPECT_EQ(Route.Decrypt(Scrambled, FString(Key)), Link) << Utf8(FString(Key));
        }
        // Key byte 0: the plain Base64 of the link, unscrambled by any such key.
        const FString Plain = Route.Encrypt(Link, FString(TEXT("not a number")));
        EXPECT_EQ(Plain, FString(TEXT("aHR0cHM6Ly9wYXRjaC5tb3J2YW50YS5leGFtcGxlL2NsaWVudC8=")));
        // 512 is twice 256 and the empty key holds no number, so both give key byte 0, as the key
        // used for scrambling did.
        EXPECT_EQ(Route.Decrypt(Plain, FString(TEXT("512"))), Link);
        EXPECT_EQ(Route.Decrypt(Plain, FString()), Link);
    }
}

TEST_F(LinkScramblingTest, ScrambledLengthAndPaddingFollowTheLinksByteCount)
{
    // With key byte 0 the text is the plain Base64 of RFC 4648's examples.
    struct FCase
    {
        const TCHAR* Link;
        const TCHAR* Plain;
    };
    const FCase Cases[] = {
        {TEXT(""), TEXT("")},
        {TEXT("f"), TEXT("Zg==")},
        {TEXT("fo"), TEXT("Zm8=")},
        {TEXT("foo"), TEXT("Zm9v")},
        {TEXT("foob"), TEXT("Zm9vYg==")},
        {TEXT("fooba"), TEXT("Zm9vYmE=")},
        {TEXT("foobar"), TEXT("Zm9vYmFy")},
    };
    for (const FRoute& Route : Routes)
    {
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Route.Name) + " '" + Utf8(FString(Case.Link)) + "'");
            EXPECT_EQ(Route.Encrypt(FString(Case.Link), FString(TEXT("0"))), FString(Case.Plain));
            const FString Scrambled = Route.Encrypt(FString(Case.Link), FString(TEXT("1")));
            // Combining with the key keeps the number of bytes, and the Base64 length and padding
            // depend on that number alone: the 4 bytes of "foob" give 8 characters ending in "=="
            // under either key.
            EXPECT_EQ(Scrambled.Len(), FString(Case.Plain).Len());
            EXPECT_EQ(Scrambled.EndsWith(FString(TEXT("=="))),
                      FString(Case.Plain).EndsWith(FString(TEXT("=="))));
            EXPECT_EQ(Scrambled.EndsWith(FString(TEXT("="))),
                      FString(Case.Plain).EndsWith(FString(TEXT("="))));
            EXPECT_EQ(Route.Decrypt(Scrambled, FString(TEXT("1"))), FString(Case.Link));
        }
        // Key 1 flips the lowest bit of each byte: 0x66 0x6F 0x6F becomes 0x67 0x6E 0x6E, which is
        // "Z25u".
        EXPECT_EQ(Route.Encrypt(FString(TEXT("foobar")), FString(TEXT("1"))), FString(TEXT("Z25uY2Bz")));
    }
}

TEST_F(LinkScramblingTest, PaddingIsOptionalAndExtraPaddingIsIgnored)
{
    const TCHAR* const Texts[] = {TEXT("Zm9vYg=="),     TEXT("Zm9vYg"),  TEXT("Zm9vYg="),
                                  TEXT("Zm9vYg======"), TEXT("Zm9vYmE"), TEXT("Zm9vYmE==")};
    for (const FRoute& Route : Routes)
    {
        for (const TCHAR* Text : Texts)
        {
            SCOPED_TRACE(std::string(Route.Name) + " " + Utf8(FString(Text)));
            const FString Link = Route.Decrypt(FString(Text), FString(TEXT("0")));
            // The first four texts hold "foob" and the last two "fooba", however many "=" follow;
            // either word passes here.
            EXPECT_TRUE(Link == TEXT("foob") || Link == TEXT("fooba")) << Utf8(Link);
        }
        EXPECT_EQ(Route.Decrypt(FString(TEXT("Zm9vYmE")), FString()), FString(TEXT("fooba")));
        // Padding without data holds no bytes, so the link is empty.
        EXPECT_EQ(Route.Decrypt(FString(TEXT("====")), FString()), FString());
        EXPECT_EQ(Route.Decrypt(FString(), FString()), FString());
    }
}

TEST_F(LinkScramblingTest, TextThatIsNotBase64UnscramblesToTheEmptyString)
{
    // Each text breaks one rule: white space inside, after or before the data; "-" and "_" from
    // the URL-safe alphabet; "=" in the middle; a last group of a single character, which carries
    // 6 bits and so not even one byte, with or without padding; letters outside ASCII; and a NUL,
    // kept in the string by the explicit length of 9.
    const std::u16string Texts[] = {
        u"Zm9v Yg==",
        u"Zm9v\nYg==",
        u"Zm9vYg==\n",
        u" Zm9vYg==",
        u"Zm9v-g==",
        u"Zm9v_g==",
        u"Zm=9vYg==",
        u"Zm9vY",
        u"Z",
        u"Zm9vY===",
        u"Zm9v\u00C4g==",
        u"Zm9v\uFF21g==",
        std::u16string(u"Zm9v\0Yg==", 9),
    };
    for (const FRoute& Route : Routes)
    {
        for (const std::u16string& Text : Texts)
        {
            SCOPED_TRACE(std::string(Route.Name) + " '" + Utf8(FString(Text)) + "'");
            // The empty text gives the same answer, so a caller cannot tell malformed text from an
            // empty link by the result.
            EXPECT_EQ(Route.Decrypt(FString(Text), FString(TEXT("0"))), FString());
        }
    }
}

TEST_F(LinkScramblingTest, UnscramblingStopsAtTheFirstZeroByte)
{
    struct FCase
    {
        FString Text;
        const TCHAR* Key;
        const TCHAR* Link;
    };
    // In the first case the bytes after the zero are not valid UTF-8 and would show up as "?" if
    // they were read. Under key 42 the byte 0x2A turns into 0x2A ^ 0x2A = 0 and ends the link,
    // while 0x6B turns into 0x41, the letter A.
    const FCase Cases[] = {
        {Base64Of({'A', 'B', 0, 0xFF, 0xFE}), TEXT("0"), TEXT("AB")},
        {Base64Of({'A', 'B', 0}), TEXT("0"), TEXT("AB")},
        {Base64Of({0, 'A'}), TEXT("0"), TEXT("")},
        // The byte that unscrambles to zero is the key byte itself.
        {Base64Of({0x2A, 0x6B}), TEXT("42"), TEXT("")},
        {Base64Of({0x6B, 0x2A, 0x6B}), TEXT("42"), TEXT("A")},
        // No zero byte: every decoded byte counts, up to the last.
        {Base64Of({'A', 'B', 'C', 'D'}), TEXT("0"), TEXT("ABCD")},
    };
    for (const FRoute& Route : Routes)
    {
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Route.Name) + " " + Utf8(Case.Text));
            EXPECT_EQ(Route.Decrypt(Case.Text, FString(Case.Key)), FString(Case.Link));
        }
        // A link with a NUL in it comes back cut there.
        const FString WithNul(std::u16string(u"ab\0cd", 5));
        // WithNul is made with an explicit length of 5, so the NUL and the "cd" behind it are
        // really part of the link that goes in.
        EXPECT_EQ(Route.Decrypt(Route.Encrypt(WithNul, FString(TEXT("9"))), FString(TEXT("9"))),
                  FString(TEXT("ab")));
    }
}

TEST_F(LinkScramblingTest, TrailingWhiteSpaceIsDroppedAndLeadingWhiteSpaceKept)
{
    struct FCase
    {
        const TCHAR* Link;
        const TCHAR* Back;
    };
    // Spaces at the front and in the middle survive the round trip. A link of nothing but white
    // space is all trailing white space, so it comes back empty.
    const FCase Cases[] = {
        {TEXT("http://a/b  "), TEXT("http://a/b")},
        {TEXT("http://a/b\t\r\n"), TEXT("http://a/b")},
        {TEXT("  http://a/b"), TEXT("  http://a/b")},
        {TEXT(" http://a/ b \n"), TEXT(" http://a/ b")},
        {TEXT(" \t\n"), TEXT("")},
    };
    for (const FRoute& Route : Routes)
    {
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Route.Name) + " '" + Utf8(FString(Case.Link)) + "'");
            EXPECT_EQ(
                Route.Decrypt(Route.Encrypt(FString(Case.Link), FString(TEXT("77"))), FString(TEXT("77"))),
                FString(Case.Back));
        }
    }
}

TEST_F(LinkScramblingTest, TextOutsideAsciiRoundTripsExceptWhatUtf8CannotCarry)
{
    struct FCase
    {
        std::u16string Link;
        std::u16string Back;
    };
    // The first two links hold characters of two, three and four UTF-8 bytes; those of four bytes
    // are surrogate pairs in the link's own UTF-16. In the third, a no-break space at the front
    // must stay, like other leading white space.
    const FCase Cases[] = {
        {u"https://例え.jp/パス?q=é&r=Ω", u"https://例え.jp/パス?q=é&r=Ω"},
        {u"https://example.com/\U0001F600/\U00010348", u"https://example.com/\U0001F600/\U00010348"},
        {u"\u00A0nbsp-led", u"\u00A0nbsp-led"},
        // An unpaired surrogate, U+FFFE and U+FFFF have no UTF-8 form here and come back as "?".
        {std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), u"a?b?"},
        {u"x\uFFFEy\uFFFF", u"x?y?"},
    };
    for (const FRoute& Route : Routes)
    {
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Route.Name) + " " + Utf8(FString(Case.Link)));
            // The key bytes are 0, 1, 256 - 77 = 179 and 200. The last two have the top bit set,
            // so plain ASCII bytes leave the ASCII range while scrambled and must still come back.
            for (const TCHAR* Key : {TEXT("0"), TEXT("1"), TEXT("-77"), TEXT("200")})
            {
                EXPECT_EQ(Route.Decrypt(Route.Encrypt(FString(Case.Link), FString(Key)), FString(Key)),
                          FString(Case.Back))
                    << Utf8(FString(Key));
            }
        }
    }
}

TEST_F(LinkScramblingTest, BytesThatAreNotUtf8ComeBackAsQuestionMarks)
{
    // What a wrong key gives: other text, with "?" for every ill-formed sequence.
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        // 0xC3 announces a two-byte character, but the text ends before its second byte.
        EXPECT_EQ(Route.Decrypt(Base64Of({0xC3}), FString()), FString(TEXT("?")));
        EXPECT_EQ(Route.Decrypt(Base64Of({0xFF, 'A'}), FString()), FString(TEXT("?A")));
        // 0xE2 0x82 begins a three-byte character that "x" cannot complete. The two bytes give a
        // single "?" together, and the "x" is kept.
        EXPECT_EQ(Route.Decrypt(Base64Of({0xE2, 0x82, 'x'}), FString()), FString(TEXT("?x")));
        // "é" is C3 A9; with key byte 1 against 2 it comes back as C0 AA, an overlong form.
        const FString Scrambled = Route.Encrypt(FString(TEXT("é")), FString(TEXT("1")));
        // Scrambling with 1 and unscrambling with 2 combines each byte with 1 ^ 2 = 3: 0xC3
        // becomes 0xC0 and 0xA9 becomes 0xAA. One "?" stands for both bytes.
        EXPECT_EQ(Route.Decrypt(Scrambled, FString(TEXT("2"))), FString(TEXT("?")));
    }
}
} // namespace

namespace
{
// The scrambled text by its definition: the UTF-8 bytes of the whole link, combined, then Base64.
FString ScrambledByDefinition(const FString& Link, uint8 Key)
{
    // The whole link is converted in one call, so this result has no seams and can serve as the
    // measure for a conversion done in pieces.
    std::string Bytes = StringConv::ToUtf8(Link);
    for (char& Byte : Bytes)
    {
        // char may be signed, so the byte is taken as 0 to 255 before it is combined and turned
        // back afterwards.
        Byte = static_cast<char>(static_cast<uint8>(Byte) ^ Key);
    }
    return FBase64::Encode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<uint32>(Bytes.size()));
}

TEST_F(LinkScramblingTest, LongLinksScrambleAsOneWhateverFallsOnTheirPieceBoundaries)
{
    // Long links are converted piece by piece: pairs, lone surrogates and multi-byte characters at every
    // offset around the pieces' seams must come out as the whole link's bytes would.
    const std::u16string Fillers[] = {u"a",
                                      u"é",
                                      u"€",
                                      u"\U0001F600",
                                      std::u16string(1, char16_t(0xD800)),
                                      std::u16string(1, char16_t(0xDC00)),
                                      u"\uFFFF"};
    for (const std::u16string& Filler : Fillers)
    {
        // The lengths lie one below, at and one above 16384, at twice that number, and at 50001, a
        // little past three times it (49152).
        for (const size_t Length : {16383u, 16384u, 16385u, 32768u, 50001u})
        {
            std::u16string Units;
            while (Units.size() < Length)
            {
                // Filler and "/x" repeat every 3 units, or every 4 for U+1F600, which takes two
                // units itself. The differing periods shift what falls on a given offset.
                Units += Filler;
                Units += u"/x";
            }
            // The loop may overshoot, so the text is cut to the exact length, which can split a
            // pair. With U+1F600 and length 16385 = 4 * 4096 + 1, the link ends in a high
            // surrogate with no partner, and both ways of scrambling must treat it alike.
            Units.resize(Length);
            const FString Link(Units);
            // The filler is shown as the decimal value of its first unit, so U+1F600 appears as
            // 55357, its high surrogate 0xD83D.
            SCOPED_TRACE(std::to_string(Length) + " " + std::to_string(static_cast<int>(Filler[0])));
            for (const TCHAR* Key : {TEXT("0"), TEXT("173")})
            {
                const FString Scrambled = UCypherelBPLibrary::EncryptLink(Link, FString(Key));
                // Wrapping the comparison in EXPECT_TRUE keeps a failure short, as the texts
                // themselves run to tens of thousands of characters. The trace above tells which
                // length and filler failed.
                EXPECT_TRUE(Scrambled == ScrambledByDefinition(Link, LinkScrambling::KeyByte(FString(Key))));
            }
        }
    }
}
} // namespace
