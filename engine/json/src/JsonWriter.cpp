/*
 * Turns a value tree into compact JSON text with no white space between tokens. One recursive
 * function appends everything to a single output string, going down into elements and members as
 * it meets them. String values, member names and the public quoting function share one helper, so
 * they are escaped alike.
 */
#include "Json/JsonWriter.h"

#include "Serialization/JsonWriter.h"

namespace
{
void AppendQuoted(FString& Out, std::u16string_view Text)
{
    Out.AppendChar(u'"');
    JsonWriterPrivate::AppendEscapedStringContent(Out, Text, JsonWriterPrivate::ELoneSurrogates::Escape);
    Out.AppendChar(u'"');
}

// Recursion depth follows the value's nesting, which the reader bounds for parsed documents.
void AppendValue(FString& Out, const FJsonValue& Value)
{
    switch (Value.GetKind())
    {
    case EJson::Null:
        Out += u"null";
        break;
    case EJson::Boolean:
        Out += Value.AsBool() ? u"true" : u"false";
        break;
    case EJson::Number:
        // A number made from a NaN or an infinity has no text; JSON has no form for it.
        Out += Value.GetNumberText().IsEmpty() ? FString(u"null") : Value.GetNumberText();
        break;
    case EJson::String:
        AppendQuoted(Out, Value.AsString().View());
        break;
    case EJson::Array:
    {
        Out.AppendChar(u'[');
        bool First = true;
        for (const FJsonValue& Element : Value.AsArray())
        {
            // The comma goes before each element but the first, so an empty array gives just "[]".
            if (!First)
            {
                Out.AppendChar(u',');
            }
            First = false;
            AppendValue(Out, Element);
        }
        Out.AppendChar(u']');
        break;
    }
    case EJson::Object:
    {
        Out.AppendChar(u'{');
        bool First = true;
        // Members go out in stored order, and duplicate names are all written.
        for (const FJsonMember& Member : Value.AsObject())
        {
            if (!First)
            {
                Out.AppendChar(u',');
            }
            First = false;
            AppendQuoted(Out, Member.Key.View());
            Out.AppendChar(u':');
            AppendValue(Out, Member.Value);
        }
        Out.AppendChar(u'}');
        break;
    }
    }
}
} // namespace

FString WriteJsonCompact(const FJsonValue& Value)
{
    FString Out;
    AppendValue(Out, Value);
    return Out;
}

FString QuoteJsonString(const FString& Text)
{
    FString Out;
    // Room for the text and its two quotes; escapes can make the result longer than this.
    Out.Reserve(Text.Len() + 2);
    AppendQuoted(Out, Text.View());
    return Out;
}
