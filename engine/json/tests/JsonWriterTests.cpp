/*
 * Checks the compact writer and the quoting function by exact text, first with strings alone, then
 * with each kind of value, and then with values built by adding members and elements. The last
 * test joins reader and writer: it parses, writes, parses again and writes again, expecting the
 * value and the compact text to settle after the first pass. Expected texts with raw surrogates or
 * other special units are given unit by unit.
 */
#include "Json/JsonWriter.h"

#include "Containers/StringConv.h"
#include "JsonTestUtil.h"
#include "Json/JsonReader.h"

#include <cmath>
#include <limits>
#include <string>

TEST(JsonWriter, QuoteEscapesEachClassOfCodeUnit)
{
    struct FCase
    {
        FString Text;
        FString Expected;
    };
    // Pairs are formed from left to right. In 0xD800, 0xD83D, 0xDE00 the first unit is followed by
    // another high half, so it is escaped alone and the next two stay as a pair. In 0xD83D,
    // 0xDE00, 0xDE00 the first two pair up and the last is escaped. A line feed between two halves
    // keeps them apart, so all three units become escapes.
    const FCase Cases[] = {
        {u"", u"\"\""},
        {u"plain / text", u"\"plain / text\""},
        {u"a\"b\\c", u"\"a\\\"b\\\\c\""},
        {u"\b\f\n\r\t", u"\"\\b\\f\\n\\r\\t\""},
        {Units({0x0000, 0x0001, 0x000B, 0x001B, 0x001F}), u"\"\\u0000\\u0001\\u000b\\u001b\\u001f\""},
        {Units({0x0020, 0x007E, 0x007F, 0x0080, 0x00E9, 0x2028, 0xFFFE, 0xFFFF}),
         Units({u'"', 0x0020, 0x007E, 0x007F, 0x0080, 0x00E9, 0x2028, 0xFFFE, 0xFFFF, u'"'})},
        // A valid pair stays as it is; every unpaired half becomes an escape.
        {Units({0xD83D, 0xDE00}), Units({u'"', 0xD83D, 0xDE00, u'"'})},
        {Units({0xDBFF, 0xDFFF}), Units({u'"', 0xDBFF, 0xDFFF, u'"'})},
        {Units({0xD800}), u"\"\\ud800\""},
        {Units({0xDFFF}), u"\"\\udfff\""},
        {Units({u'a', 0xDBFF}), u"\"a\\udbff\""},
        {Units({0xDC00, 0xD800}), u"\"\\udc00\\ud800\""},
        {Units({0xD800, 0xD83D, 0xDE00}),
         Units({u'"', u'\\', u'u', u'd', u'8', u'0', u'0', 0xD83D, 0xDE00, u'"'})},
        {Units({0xD83D, 0xDE00, 0xDE00}),
         Units({u'"', 0xD83D, 0xDE00, u'\\', u'u', u'd', u'e', u'0', u'0', u'"'})},
        {Units({0xD83D, u'\n', 0xDE00}), u"\"\\ud83d\\n\\ude00\""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.Text));
        const FString Quoted = QuoteJsonString(Case.Text);
        EXPECT_EQ(Quoted, Case.Expected);
        // What the caller prints must survive the UTF-8 conversion exactly.
        std::string Bytes;
        // A raw lone surrogate would have no exact UTF-8 form, so this also checks that none is
        // left in the quoted text.
        EXPECT_TRUE(StringConv::ToUtf8Exact(Quoted.View(), Bytes));
        EXPECT_EQ(StringConv::FromUtf8(Bytes), Quoted);
    }
}

TEST(JsonWriter, CompactTextOfEachKind)
{
    struct FCase
    {
        FJsonValue Value;
        FString Expected;
    };
    const double Inf = std::numeric_limits<double>::infinity();
    // Numbers made from doubles take the shorter of plain and exponent notation: 42 stays "42",
    // while 1e21 becomes "1e+21" instead of 22 digits. The exponent has at least two digits, hence
    // "-2.5e-07". Numbers made from text keep their spelling, so "1.50E+02" is not shortened to
    // 150, and 9223372036854775807 keeps digits that a double would lose.
    const FCase Cases[] = {
        {FJsonValue::MakeNull(), u"null"},
        {FJsonValue::MakeBoolean(true), u"true"},
        {FJsonValue::MakeBoolean(false), u"false"},
        {FJsonValue::MakeNumber(0.0), u"0"},
        {FJsonValue::MakeNumber(-0.0), u"-0"},
        {FJsonValue::MakeNumber(42.0), u"42"},
        {FJsonValue::MakeNumber(0.1), u"0.1"},
        {FJsonValue::MakeNumber(-2.5e-7), u"-2.5e-07"},
        {FJsonValue::MakeNumber(1e21), u"1e+21"},
        {FJsonValue::MakeNumber(5e-324), u"5e-324"},
        {FJsonValue::MakeNumber(1.7976931348623157e308), u"1.7976931348623157e+308"},
        {FJsonValue::MakeNumber(std::nan("")), u"null"},
        {FJsonValue::MakeNumber(Inf), u"null"},
        {FJsonValue::MakeNumber(-Inf), u"null"},
        {Num(u"9223372036854775807"), u"9223372036854775807"},
        {Num(u"1.50E+02"), u"1.50E+02"},
        {Str(u"x\ty"), u"\"x\\ty\""},
        {FJsonValue::MakeArray({}), u"[]"},
        {FJsonValue::MakeObject({}), u"{}"},
        {FJsonValue::MakeArray({FJsonValue::MakeNull(),
                                FJsonValue::MakeArray({Num(u"1"), FJsonValue::MakeObject({})}), Str(u"")}),
         u"[null,[1,{}],\"\"]"},
        {FJsonValue::MakeObject({{u"b", Num(u"1")},
                                 {u"a\"\n", FJsonValue::MakeArray({FJsonValue::MakeBoolean(false)})},
                                 {u"b", Num(u"2")}}),
         u"{\"b\":1,\"a\\\"\\n\":[false],\"b\":2}"},
        {FJsonValue::MakeObject({{Units({0xDC00}), FJsonValue::MakeString(Units({0xD800}))}}),
         u"{\"\\udc00\":\"\\ud800\"}"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.Expected));
        EXPECT_EQ(WriteJsonCompact(Case.Value), Case.Expected);
    }
}

TEST(JsonWriter, ValuesBuiltStepByStepWriteInTheirOrder)
{
    FJsonValue Line = FJsonValue::MakeObject({});
    EXPECT_TRUE(Line.AddObjectMember(u"path", Str(u"C:\\Games\\a.exe")));
    FJsonValue Args = FJsonValue::MakeArray({});
    EXPECT_TRUE(Args.AddArrayElement(Str(u"-windowed")));
    // The integer becomes a double, whose shortest text is "3" with no decimal point.
    EXPECT_TRUE(Args.AddArrayElement(FJsonValue::MakeNumber(3)));
    EXPECT_TRUE(Line.AddObjectMember(u"args", Args));
    // A second "path" is appended, not merged with the first, so the text holds both, each in its
    // place.
    EXPECT_TRUE(Line.AddObjectMember(u"path", FJsonValue::MakeNull()));
    EXPECT_EQ(WriteJsonCompact(Line),
              FString(u"{\"path\":\"C:\\\\Games\\\\a.exe\",\"args\":[\"-windowed\",3],\"path\":null}"));
}

TEST(JsonWriter, ParseWriteParseKeepsTheValue)
{
    struct FCase
    {
        FString Text;
        FString Compact;
    };
    const FCase Cases[] = {
        {u" { \"b\" : [ 1 , -0 , 1.5E+300 , 123456789012345678901234567890 ] , \"a\" : { } , \"b\" : null } ",
         u"{\"b\":[1,-0,1.5E+300,123456789012345678901234567890],\"a\":{},\"b\":null}"},
        {u"[\"\\u0041\\/\\u00e9\\u001F\\u007f\"]",
         Units({u'[', u'"', u'A', u'/', 0x00E9, u'\\', u'u', u'0', u'0', u'1', u'f', 0x007F, u'"', u']'})},
        {u"\"\\ud800\\ud83d\\ude00\\udfff\"", Units({u'"', u'\\', u'u', u'd', u'8', u'0', u'0', 0xD83D,
                                                     0xDE00, u'\\', u'u', u'd', u'f', u'f', u'f', u'"'})},
        {u"[true,false,null,\"\\b\\f\\n\\r\\t\\\"\\\\\"]", u"[true,false,null,\"\\b\\f\\n\\r\\t\\\"\\\\\"]"},
        {Units({u'"', 0xDC00, u'"'}), u"\"\\udc00\""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.Text));
        FJsonValue First;
        FJsonValue Second;
        FString Error;
        // Everything after this depends on First, so a failed parse ends the test.
        ASSERT_TRUE(ParseJson(Case.Text, First, Error)) << ::testing::PrintToString(Error);
        const FString Written = WriteJsonCompact(First);
        EXPECT_EQ(Written, Case.Compact);
        ASSERT_TRUE(ParseJson(Written, Second, Error)) << ::testing::PrintToString(Error);
        // Equality covers number spelling, so 1.5E+300 must come back written the same way and not
        // just with the same double.
        EXPECT_EQ(Second, First);
        // Compact text is a fixed point: parsing and writing it again changes nothing.
        EXPECT_EQ(WriteJsonCompact(Second), Written);
    }
}
