/*
 * Checks the JSON reader against tables of texts: accepted documents with their values, numbers
 * with spelling and double, string escapes with their code units, and rejected documents with the
 * position and wording of the error. A last test pins the nesting limit from both sides. Accepted
 * texts go through one helper that also checks the error string, while the failing cases call the
 * parser directly and look at what it leaves in its outputs.
 */
#include "Json/JsonReader.h"

#include "JsonTestUtil.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
FJsonValue ParseOk(const FString& Text)
{
    // Both outputs start with content no successful parse should leave behind, so a parser that
    // returned true without setting the value or clearing the error would be noticed.
    FJsonValue Value = FJsonValue::MakeString(FString(u"unset"));
    FString Error = FString(u"unset");
    EXPECT_TRUE(ParseJson(Text, Value, Error)) << ::testing::PrintToString(Error);
    EXPECT_TRUE(Error.IsEmpty());
    return Value;
}

FJsonValue Array(TArray<FJsonValue> Elements)
{
    return FJsonValue::MakeArray(std::move(Elements));
}

FJsonValue Object(TArray<FJsonMember> Members)
{
    return FJsonValue::MakeObject(std::move(Members));
}
} // namespace

TEST(JsonReader, ValidDocumentsGiveTheirValues)
{
    struct FCase
    {
        FString Text;
        FJsonValue Expected;
    };
    // Values compare numbers by spelling, so the number rows check that "-0", "1E-2" and "0.000"
    // come through unchanged, not merely that they have the right magnitude.
    const std::vector<FCase> Cases = {
        {u"null", FJsonValue::MakeNull()},
        {u" \t\r\ntrue\n", FJsonValue::MakeBoolean(true)},
        {u"false", FJsonValue::MakeBoolean(false)},
        {u"\"\"", Str(u"")},
        {u"\"a/b\"", Str(u"a/b")},
        {u"0", Num(u"0")},
        {u"-0", Num(u"-0")},
        {u"-12.5e+3", Num(u"-12.5e+3")},
        {u"1E-2", Num(u"1E-2")},
        {u"0.000", Num(u"0.000")},
        {u"123456789012345678901234567890", Num(u"123456789012345678901234567890")},
        {u"[]", Array({})},
        {u"{}", Object({})},
        {u"[ 1 , \"x\" , [ [ ] , { } ] , null ]",
         Array({Num(u"1"), Str(u"x"), Array({Array({}), Object({})}), FJsonValue::MakeNull()})},
        // Member order and duplicate names stay exactly as written.
        {u"{\"b\":1,\"a\":{\"z\":[true]},\"b\":2}",
         Object({{u"b", Num(u"1")},
                 {u"a", Object({{u"z", Array({FJsonValue::MakeBoolean(true)})}})},
                 {u"b", Num(u"2")}})},
        {u"{\"\":\"\"}", Object({{u"", Str(u"")}})},
        // Raw text beyond ASCII is taken as it is, unpaired surrogates included.
        {u"\"\u00e9\u2028\U0001F600\"", Str(u"\u00e9\u2028\U0001F600")},
        {Units({u'"', 0xD800, u'x', 0xDC00, u'"'}), FJsonValue::MakeString(Units({0xD800, u'x', 0xDC00}))},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.Text));
        EXPECT_EQ(ParseOk(Case.Text), Case.Expected);
    }
}

TEST(JsonReader, NumbersKeepTheirTextAndGiveTheNearestDouble)
{
    struct FCase
    {
        const char16_t* Text;
        double Expected;
    };
    const double Inf = std::numeric_limits<double>::infinity();
    // The exponent alone does not decide overflow or underflow; the digits count too.
    // "0.0000001e330" is 1e323, above the largest double, and gives infinity. "100000e-330" is
    // 1e-325, less than half the smallest subnormal, and gives zero. A value that underflows keeps
    // its sign, and an exponent too long for an integer type must still give infinity.
    const FCase Cases[] = {
        {u"0", 0.0},
        {u"-0", -0.0},
        {u"-0.0e5", -0.0},
        {u"0.1", 0.1},
        {u"2.5E3", 2500.0},
        {u"1e-2", 0.01},
        {u"9007199254740993", 9007199254740992.0}, // beyond 2^53: only the text keeps the last digit
        {u"1.7976931348623157e308", 1.7976931348623157e308},
        {u"5e-324", 5e-324},
        {u"1e400", Inf},
        {u"-1e400", -Inf},
        {u"123456789e99999999999999999999", Inf},
        {u"1e-400", 0.0},
        {u"-0.0000001e-400", -0.0},
        {u"0.0000001e330", Inf},
        {u"100000e-330", 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(FString(Case.Text)));
        const FJsonValue Value = ParseOk(FString(Case.Text));
        // The checks below mean nothing for another kind, so a mismatch ends the test here.
        ASSERT_EQ(Value.GetKind(), EJson::Number);
        EXPECT_EQ(Value.GetNumberText(), FString(Case.Text));
        EXPECT_EQ(Value.AsNumber(), Case.Expected);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(Value.AsNumber()), std::signbit(Case.Expected));
    }
}

TEST(JsonReader, EscapesGiveExactlyTheirCodeUnits)
{
    struct FCase
    {
        const char16_t* Text;
        FString Expected;
    };
    const FCase Cases[] = {
        {u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", Units({u'"', u'\\', u'/', 0x08, 0x0C, 0x0A, 0x0D, 0x09})},
        {u"\"\\u0000\"", Units({0x0000})},
        {u"\"a\\u00e9\\u00C9b\"", Units({u'a', 0x00E9, 0x00C9, u'b'})},
        {u"\"\\uFFFF\\ufffe\"", Units({0xFFFF, 0xFFFE})},
        {u"\"\\ud800\"", Units({0xD800})},
        {u"\"\\uDFFF\"", Units({0xDFFF})},
        {u"\"\\ud83d\\ude00\"", Units({0xD83D, 0xDE00})},
        {u"\"\\ude00\\ud83d\"", Units({0xDE00, 0xD83D})},
        {u"\"\\ud83dx\\ude00\"", Units({0xD83D, u'x', 0xDE00})},
        {u"\"\\ud83d\\ud83d\\ude00\"", Units({0xD83D, 0xD83D, 0xDE00})},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(FString(Case.Text)));
        EXPECT_EQ(ParseOk(FString(Case.Text)), FJsonValue::MakeString(Case.Expected));
    }
}

TEST(JsonReader, InvalidDocumentsNameThePositionAndWhatWasExpected)
{
    struct FCase
    {
        FString Text;
        // Offset of the first code unit that does not fit, counted from 0. When the text ends too
        // early it equals the length, as 2 for "[1".
        int32 Position;
        const char* Expected;
    };
    const std::vector<FCase> Cases = {
        {u"", 0, "a value"},
        {u" \n ", 3, "a value"},
        {u"[1,2,]", 5, "a value"},
        {u"{\"a\":1,}", 7, "'\"' to begin a member name"},
        {u"{,}", 1, "'\"' to begin a member name"},
        {u"{1:2}", 1, "'\"' to begin a member name"},
        {u"{'a':2}", 1, "'\"' to begin a member name"},
        {u"[1 2]", 3, "',' or ']' after an array element"},
        {u"[1", 2, "',' or ']' after an array element"},
        {u"[", 1, "a value"},
        {u"{\"a\" 1}", 5, "':' after the member name"},
        {u"{\"a\":1", 6, "',' or '}' after an object member"},
        {u"01", 1, "no digit after a leading zero"},
        {u"-007", 2, "no digit after a leading zero"},
        {u"-", 1, "a digit"},
        {u"- 1", 1, "a digit"},
        {u"+1", 0, "a value"},
        {u".5", 0, "a value"},
        {u"1.", 2, "a digit after the decimal point"},
        {u"1.e5", 2, "a digit after the decimal point"},
        {u"1e", 2, "a digit in the exponent"},
        {u"1e+", 3, "a digit in the exponent"},
        {u"NaN", 0, "a value"},
        {u"-Infinity", 1, "a digit"},
        {u"tru", 0, "a value"},
        {u"True", 0, "a value"},
        {u"nulls", 4, "the end of the text after the value"},
        {u"\"abc", 4, "'\"' to close the string"},
        {u"\"abc\\", 5, "an escape"},
        {u"\"a\\x\"", 3, "an escape"},
        {u"\"\\U0041\"", 2, "an escape"},
        {u"\"\\u12G4\"", 5, "four hexadecimal digits after \\u"},
        {u"\"\\u12", 5, "four hexadecimal digits after \\u"},
        {u"\"a\nb\"", 2, "a character at or above U+0020"},
        {u"\"\t\"", 1, "a character at or above U+0020"},
        {Units({u'"', 0x001F, u'"'}), 1, "a character at or above U+0020"},
        {Units({u'"', 0x0000, u'"'}), 1, "a character at or above U+0020"},
        {u"true false", 5, "the end of the text after the value"},
        {u"[1] x", 4, "the end of the text after the value"},
        {u"{}{}", 2, "the end of the text after the value"},
        {u"1.5.3", 3, "the end of the text after the value"},
        {Units({u'1', 0x0000}), 1, "the end of the text after the value"},
        {Units({0xFEFF, u'1'}), 0, "a value"},
        {u"\u00a01", 0, "a value"}, // only JSON's four white-space characters count
        {u"/* c */ 1", 0, "a value"},
        {u"1 // c", 2, "the end of the text after the value"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.Text));
        // Starting from true shows that a failed parse resets the value to null instead of leaving
        // the old one.
        FJsonValue Value = FJsonValue::MakeBoolean(true);
        FString Error;
        EXPECT_FALSE(ParseJson(Case.Text, Value, Error));
        EXPECT_EQ(Value, FJsonValue::MakeNull());
        const std::string Message = StringConv::ToUtf8(Error);
        const std::string Prefix = "at " + std::to_string(Case.Position) + ": expected " + Case.Expected;
        // Only the beginning is compared, so the message may go on after naming what was expected.
        EXPECT_EQ(Message.substr(0, Prefix.size()), Prefix) << Message;
    }
}

TEST(JsonReader, NestingIsLimitedSoHostileInputCannotExhaustTheStack)
{
    // Repeats Open, puts a single 0 in the middle and repeats Close as often. Depth counts
    // repetitions, not levels: an Open that holds both a brace and a bracket adds two levels each
    // time.
    const auto Nested = [](int32 Depth, const std::u16string& Open, const std::u16string& Close)
    {
        std::u16string Text;
        for (int32 Level = 0; Level < Depth; ++Level)
        {
            Text += Open;
        }
        Text += u"0";
        for (int32 Level = 0; Level < Depth; ++Level)
        {
            Text += Close;
        }
        return FString(std::move(Text));
    };

    FJsonValue Value;
    FString Error;
    // Exactly the limit is still accepted; the cases further down go beyond it.
    EXPECT_TRUE(ParseJson(Nested(JsonMaxDepth, u"[", u"]"), Value, Error)) << ::testing::PrintToString(Error);
    EXPECT_TRUE(ParseJson(Nested(JsonMaxDepth / 2, u"{\"a\":[", u"]}"), Value, Error))
        << ::testing::PrintToString(Error);

    struct FCase
    {
        FString Text;
        int32 Position;
    };
    // The position is that of the first bracket or brace too many. Plain brackets within the limit
    // fill offsets 0 to JsonMaxDepth - 1, so the next one is at JsonMaxDepth. The mixed opening is
    // six characters for two levels: with a limit of 4, two repetitions fill offsets 0 to 11 and
    // the brace at 12 fails. This arithmetic needs JsonMaxDepth to be even.
    const FCase Cases[] = {
        {Nested(JsonMaxDepth + 1, u"[", u"]"), JsonMaxDepth},
        {Nested(JsonMaxDepth / 2 + 1, u"{\"a\":[", u"]}"), (JsonMaxDepth / 2) * 6},
        // Unclosed and far deeper than any stack: the limit stops it long before.
        {FString(std::u16string(1'000'000, u'[')), JsonMaxDepth},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FALSE(ParseJson(Case.Text, Value, Error));
        // The whole message is compared here, including the limit it states.
        EXPECT_EQ(Error, FString::Printf(TEXT("at %d: expected at most %d nested arrays and objects"),
                                         Case.Position, JsonMaxDepth));
    }
}
