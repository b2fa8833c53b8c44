/*
 * Checks the streaming writer with the pretty print policy: its layout, its escapes, and when the
 * text reaches the target string. Most tests use a helper that writes one flat object of string
 * members and closes the writer. One test passes every 16-bit code unit through the writer and
 * back through the JSON reader, which ties the two together.
 */
#include "Serialization/JsonWriter.h"

#include "JsonTestUtil.h"
#include "Json/JsonReader.h"

#include <utility>
#include <vector>

namespace
{
using FMembers = std::vector<std::pair<FString, FString>>;

FString WriteObject(const FMembers& Members, int32 InitialIndentLevel = 0)
{
    FString Text;
    // The writer holds the address of Text and fills it on Close, so Close has to come before the
    // return.
    TSharedRef<TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>> Writer =
        TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text, InitialIndentLevel);
    Writer->WriteObjectStart();
    for (const auto& [Name, Value] : Members)
    {
        Writer->WriteValue(Name, Value);
    }
    Writer->WriteObjectEnd();
    EXPECT_TRUE(Writer->Close());
    return Text;
}

FString ValueText(const FString& Value)
{
    // One member named k, so that the text around the value is fixed and a test can spell it out.
    return WriteObject({{FString(u"k"), Value}});
}
} // namespace

TEST(PrettyJsonWriter, LaysAnObjectOutOneMemberALineWithCrLfAndTabs)
{
    const struct
    {
        const char* What;
        FMembers Members;
        int32 Indent;
        FString Expected;
    } Cases[] = {
        {"no member", {}, 0, u"{\r\n}"},
        {"one member", {{u"a", u"b"}}, 0, u"{\r\n\t\"a\": \"b\"\r\n}"},
        {"two members in their order",
         {{u"b", u"2"}, {u"a", u"1"}},
         0,
         u"{\r\n\t\"b\": \"2\",\r\n\t\"a\": \"1\"\r\n}"},
        {"empty name and value", {{u"", u""}}, 0, u"{\r\n\t\"\": \"\"\r\n}"},
        {"numbers and booleans stay strings",
         {{u"n", u"42"}, {u"t", u"true"}},
         0,
         u"{\r\n\t\"n\": \"42\",\r\n\t\"t\": \"true\"\r\n}"},
        {"initial indent", {{u"a", u"b"}}, 2, u"{\r\n\t\t\t\"a\": \"b\"\r\n\t\t}"},
    };
    // With an initial indent of 2, members get three tabs and the closing brace two, while the
    // opening brace gets none, since it continues a line already begun.
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(WriteObject(Case.Members, Case.Indent), Case.Expected);
    }
}

TEST(PrettyJsonWriter, EscapesNamesAndValuesByOneTable)
{
    const struct
    {
        FString Raw;
        FString Escaped;
    } Cases[] = {
        {u"\"", u"\\\""},
        {u"\\", u"\\\\"},
        {u"\b", u"\\b"},
        {u"\t", u"\\t"},
        {u"\n", u"\\n"},
        {u"\f", u"\\f"},
        {u"\r", u"\\r"},
        {Units({0x0000}), u"\\u0000"},
        {Units({0x0001}), u"\\u0001"},
        {Units({0x000B}), u"\\u000b"},
        {Units({0x001B}), u"\\u001b"},
        {Units({0x001F}), u"\\u001f"},
        {u"/", u"/"},
        {Units({0x007F}), Units({0x007F})},
        {Units({0x0080, 0x00E9, 0xFFFF}), Units({0x0080, 0x00E9, 0xFFFF})},
        // Surrogates pass as they are, paired or not.
        {Units({0xD83D, 0xDE00}), Units({0xD83D, 0xDE00})},
        {Units({0xDE00, u'x', 0xD83D}), Units({0xDE00, u'x', 0xD83D})},
        {u"say \"hi\"\\now\n", u"say \\\"hi\\\"\\\\now\\n"},
    };
    // Each raw text is tried once as a value and once as a name, and both must give the same
    // escapes. Unlike the compact writer, this one leaves lone surrogates raw.
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Case.Raw));
        EXPECT_EQ(ValueText(Case.Raw), FString(u"{\r\n\t\"k\": \"") + Case.Escaped + u"\"\r\n}");
        EXPECT_EQ(WriteObject({{Case.Raw, FString(u"v")}}),
                  FString(u"{\r\n\t\"") + Case.Escaped + u"\": \"v\"\r\n}");
    }
}

TEST(PrettyJsonWriter, EveryCodeUnitReadsBackThroughTheReader)
{
    std::u16string AllUnits;
    // The counter is wider than a code unit; a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (uint32 Unit = 0; Unit <= 0xFFFF; ++Unit)
    {
        AllUnits.push_back(static_cast<TCHAR>(Unit));
    }
    // The first 256 units include each one that needs an escape: the controls below 0x20, the
    // quote and the backslash.
    const FString Name(AllUnits.substr(0, 0x100));
    const FString Value(AllUnits);
    FJsonValue Parsed;
    FString Error;
    // The checks below index into the members, so the test stops if parsing fails.
    ASSERT_TRUE(ParseJson(WriteObject({{Name, Value}, {u"second", u""}}), Parsed, Error))
        << StringConv::ToUtf8(Error);
    ASSERT_EQ(Parsed.GetKind(), EJson::Object);
    ASSERT_EQ(Parsed.AsObject().Num(), 2);
    EXPECT_EQ(Parsed.AsObject()[0].Key, Name);
    EXPECT_EQ(Parsed.AsObject()[0].Value.AsString(), Value);
    EXPECT_EQ(Parsed.AsObject()[1].Key, FString(u"second"));
}

TEST(PrettyJsonWriter, TheTargetReceivesTheTextOnlyWhenClosed)
{
    // Old content shows that neither creating the writer nor writing to it touches the target.
    FString Text(u"stale");
    TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
    Writer->WriteObjectStart();
    Writer->WriteValue(FString(u"a"), FString(u"b"));
    EXPECT_EQ(Text, FString(u"stale"));
    // An object left open is delivered as far as it goes, and reported as no whole document.
    EXPECT_FALSE(Writer->Close());
    // Close replaces the old content and adds nothing of its own: the last line break and the
    // brace are absent.
    EXPECT_EQ(Text, FString(u"{\r\n\t\"a\": \"b\""));
}
