#include "Json/JsonWriter.h"

namespace
{
bool IsHighSurrogate(TCHAR Char)
{
    return Char >= 0xD800 && Char <= 0xDBFF;
}

bool IsLowSurrogate(TCHAR Char)
{
    return Char >= 0xDC00 && Char <= 0xDFFF;
}

void AppendUnicodeEscape(FString& Out, TCHAR Char)
{
    static constexpr char16_t Hex[] = u"0123456789abcdef";
    const TCHAR Escape[] = {
        u'\\',          u'u', Hex[(Char >> 12) & 0xF], Hex[(Char >> 8) & 0xF], Hex[(Char >> 4) & 0xF],
        Hex[Char & 0xF]};
    Out.AppendChars(Escape, 6);
}

void AppendQuoted(FString& Out, std::u16string_view Text)
{
    Out.AppendChar(u'"');
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        const TCHAR Char = Text[Index];
        switch (Char)
        {
        case u'"':
            Out += u"\\\"";
            break;
        case u'\\':
            Out += u"\\\\";
            break;
        case u'\b':
            Out += u"\\b";
            break;
        case u'\f':
            Out += u"\\f";
            break;
        case u'\n':
            Out += u"\\n";
            break;
        case u'\r':
            Out += u"\\r";
            break;
        case u'\t':
            Out += u"\\t";
            break;
        default:
            if (Char < 0x20)
            {
                AppendUnicodeEscape(Out, Char);
            }
            else if (IsHighSurrogate(Char) && Index + 1 < Text.size() && IsLowSurrogate(Text[Index + 1]))
            {
                Out.AppendChar(Char);
                Out.AppendChar(Text[++Index]);
            }
            else if (IsHighSurrogate(Char) || IsLowSurrogate(Char))
            {
                AppendUnicodeEscape(Out, Char);
            }
            else
            {
                Out.AppendChar(Char);
            }
        }
    }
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
    Out.Reserve(Text.Len() + 2);
    AppendQuoted(Out, Text.View());
    return Out;
}
