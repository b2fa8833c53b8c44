/*
 * Builds JSON values, grows arrays and objects, and compares values. A kind tag says which field
 * holds the content; strings and numbers share one text field, so the text accessors check the
 * kind before they hand it out. A number carries both a double and a spelling, and equality goes
 * by the spelling whenever there is one.
 */
#include "Json/JsonValue.h"

#include "JsonNumber.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace
{
// The text accessors return a reference, so the empty result for another kind needs an object that
// outlives the call.
const FString EmptyString;
}

FJsonValue FJsonValue::MakeBoolean(bool Value)
{
    FJsonValue Result;
    Result.Kind = EJson::Boolean;
    Result.Bool = Value;
    return Result;
}

FJsonValue FJsonValue::MakeNumber(double Value)
{
    FJsonValue Result;
    Result.Kind = EJson::Number;
    Result.Number = Value;
    if (std::isfinite(Value))
    {
        // Shortest round-trip form; 32 characters hold any double in it.
        char Buffer[32];
        // to_chars writes no terminating zero, so the length is taken from End: 0.1 fills three
        // characters. NaN and the infinities skip this step and keep an empty Text.
        const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
        static_cast<void>(Error);
        Result.Text = FString::FromAscii(std::string_view(Buffer, static_cast<size_t>(End - Buffer)));
    }
    return Result;
}

FJsonValue FJsonValue::MakeNumberText(const FString& Text)
{
    const JsonNumber::FScan Found = JsonNumber::Scan(Text.View(), 0);
    // The number must fill the whole text. "1,5" begins with a valid number but does not end
    // there, so it gives a null value.
    if (Found.Error || Found.End != Text.View().size())
    {
        return FJsonValue();
    }
    FJsonValue Result;
    Result.Kind = EJson::Number;
    Result.Number = JsonNumber::ToDouble(Text.View());
    Result.Text = Text;
    return Result;
}

FJsonValue FJsonValue::MakeString(FString Value)
{
    FJsonValue Result;
    Result.Kind = EJson::String;
    Result.Text = std::move(Value);
    return Result;
}

FJsonValue FJsonValue::MakeArray(TArray<FJsonValue> Elements)
{
    FJsonValue Result;
    Result.Kind = EJson::Array;
    Result.Elements = std::move(Elements);
    return Result;
}

FJsonValue FJsonValue::MakeObject(TArray<FJsonMember> Members)
{
    FJsonValue Result;
    Result.Kind = EJson::Object;
    Result.Members = std::move(Members);
    return Result;
}

const FString& FJsonValue::GetNumberText() const
{
    return Kind == EJson::Number ? Text : EmptyString;
}

const FString& FJsonValue::AsString() const
{
    return Kind == EJson::String ? Text : EmptyString;
}

bool FJsonValue::AddArrayElement(FJsonValue Element)
{
    if (Kind != EJson::Array)
    {
        return false;
    }
    Elements.Add(std::move(Element));
    return true;
}

bool FJsonValue::AddObjectMember(FString Name, FJsonValue Value)
{
    if (Kind != EJson::Object)
    {
        return false;
    }
    Members.Add(FJsonMember{std::move(Name), std::move(Value)});
    return true;
}

bool FJsonValue::operator==(const FJsonValue& Other) const
{
    if (Kind != Other.Kind)
    {
        return false;
    }
    switch (Kind)
    {
    case EJson::Null:
        return true;
    case EJson::Boolean:
        return Bool == Other.Bool;
    case EJson::Number:
        // Without text on both sides the doubles decide, and two NaNs count as equal, unlike in
        // C++. Otherwise spelling decides: "1" and "1.0" differ.
        if (Text.IsEmpty() && Other.Text.IsEmpty())
        {
            return Number == Other.Number || (std::isnan(Number) && std::isnan(Other.Number));
        }
        return Text == Other.Text;
    case EJson::String:
        return Text == Other.Text;
    case EJson::Array:
        return Elements == Other.Elements;
    case EJson::Object:
        return Members == Other.Members;
    }
    return false;
}
