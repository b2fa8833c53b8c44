/*
 * Checks the value type on its own: what accessors give for each kind, that copies do not share
 * content, and how numbers are made from text and from doubles. The compact writer serves to show
 * the content of nested values, and the number tests rely on equality going by spelling, with NaN
 * as the special case.
 */
#include "Json/JsonValue.h"

#include "JsonTestUtil.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

TEST(JsonValue, AccessorsOfAnotherKindGiveEmptyResults)
{
    // In the same order as Kinds, which the loop relies on. The number and the string are both
    // spelled 7, so an accessor that ignored the kind would give itself away.
    const FJsonValue Values[] = {
        FJsonValue::MakeNull(),
        FJsonValue::MakeBoolean(true),
        Num(u"7"),
        Str(u"7"),
        FJsonValue::MakeArray({Str(u"x")}),
        FJsonValue::MakeObject({{u"k", Str(u"v")}}),
    };
    const EJson Kinds[] = {EJson::Null,   EJson::Boolean, EJson::Number,
                           EJson::String, EJson::Array,   EJson::Object};
    for (int32 Index = 0; Index < 6; ++Index)
    {
        const FJsonValue& Value = Values[Index];
        SCOPED_TRACE(::testing::PrintToString(Value));
        EXPECT_EQ(Value.GetKind(), Kinds[Index]);
        EXPECT_EQ(Value.AsBool(), Kinds[Index] == EJson::Boolean);
        EXPECT_EQ(Value.AsNumber(), Kinds[Index] == EJson::Number ? 7.0 : 0.0);
        EXPECT_EQ(Value.GetNumberText(), FString(Kinds[Index] == EJson::Number ? u"7" : u""));
        EXPECT_EQ(Value.AsString(), FString(Kinds[Index] == EJson::String ? u"7" : u""));
        EXPECT_EQ(Value.AsArray().Num(), Kinds[Index] == EJson::Array ? 1 : 0);
        EXPECT_EQ(Value.AsObject().Num(), Kinds[Index] == EJson::Object ? 1 : 0);

        // The additions work on a copy, so Value stays as the reference for the comparison after
        // them.
        FJsonValue Copy = Value;
        EXPECT_EQ(Copy.AddArrayElement(Str(u"y")), Kinds[Index] == EJson::Array);
        EXPECT_EQ(Copy.AddObjectMember(u"k", Str(u"w")), Kinds[Index] == EJson::Object);
        // A refused addition must leave the value unchanged; an accepted one makes the copy
        // differ.
        EXPECT_EQ(Copy == Value, Kinds[Index] != EJson::Array && Kinds[Index] != EJson::Object);
    }
}

TEST(JsonValue, CopiesAreIndependent)
{
    FJsonValue Original = FJsonValue::MakeObject({{u"list", FJsonValue::MakeArray({Num(u"1")})}});
    FJsonValue Copy = Original;
    // List is a copy of the member's array, so adding 2 to it does not reach Copy. Adding it under
    // the same name then appends a second "list" member and leaves the first as [1].
    FJsonValue List = Copy.AsObject()[0].Value;
    List.AddArrayElement(Num(u"2"));
    Copy.AddObjectMember(u"list", List);

    EXPECT_EQ(WriteJsonCompact(Original), FString(u"{\"list\":[1]}"));
    EXPECT_EQ(WriteJsonCompact(Copy), FString(u"{\"list\":[1],\"list\":[1,2]}"));
}

TEST(JsonValue, NumberTextOutsideTheGrammarMakesNull)
{
    // Includes valid numbers with something before or after them, as " 1" and "1 ", and a digit
    // from outside ASCII.
    const char16_t* Texts[] = {u"",   u"+1", u"01",  u"-",        u"1.",   u".5",  u"1e",
                               u" 1", u"1 ", u"NaN", u"Infinity", u"0x10", u"1,5", u"\uff11"};
    for (const char16_t* Text : Texts)
    {
        SCOPED_TRACE(::testing::PrintToString(FString(Text)));
        EXPECT_EQ(FJsonValue::MakeNumberText(FString(Text)), FJsonValue::MakeNull());
    }
}

TEST(JsonValue, NumberFromDoubleHasTheShortestTextThatReadsBack)
{
    const double Values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.1,
                             1.0 / 3.0,
                             123456789012345678.0,
                             9007199254740993.0,
                             1e-300,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::min()};
    for (const double Value : Values)
    {
        const FJsonValue Number = FJsonValue::MakeNumber(Value);
        const std::string Text = StringConv::ToUtf8(Number.GetNumberText());
        SCOPED_TRACE(Text);
        double Back = 1.0;
        // from_chars leaves Back alone when it fails, so an unreadable text shows up as 1.0 for
        // every other value in the table.
        std::from_chars(Text.data(), Text.data() + Text.size(), Back);
        EXPECT_EQ(Back, Value);
        // The comparison above takes 0.0 and -0.0 as equal; this one tells them apart.
        EXPECT_EQ(std::signbit(Back), std::signbit(Value));
        EXPECT_EQ(Number.AsNumber(), Value);
        // The text is itself a valid JSON number.
        EXPECT_EQ(FJsonValue::MakeNumberText(Number.GetNumberText()), Number);
    }
    EXPECT_TRUE(FJsonValue::MakeNumber(std::nan("")).GetNumberText().IsEmpty());
    EXPECT_EQ(FJsonValue::MakeNumber(std::nan("")), FJsonValue::MakeNumber(std::nan("")));
    // The double 1.0 is spelled "1", so it is not equal to the number read from "1.0".
    EXPECT_NE(FJsonValue::MakeNumber(1.0), Num(u"1.0"));
}
