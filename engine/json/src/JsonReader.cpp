/*
 * Turns JSON text into a tree of FJsonValue in one left-to-right pass over the code units.
 * ParseJson runs a parser on a view of the text; ParseValue picks a method by the next code unit,
 * and ParseArray and ParseObject call it again for what they contain. The methods share one
 * position, which moves past input as it is accepted, so each starts where the previous one
 * stopped. A method that fails returns false at once and its callers pass that up, leaving the
 * position and message of the failure intact.
 */
#include "Json/JsonReader.h"

#include "JsonNumber.h"

#include <string_view>
#include <utility>

namespace
{
// Recursive descent over the code units. The first error stops the parse; its position and text are
// kept for the caller.
class FJsonParser
{
public:
    explicit FJsonParser(std::u16string_view InText) : Text(InText) {}

    bool ParseDocument(FJsonValue& OutValue)
    {
        SkipWhitespace();
        if (!ParseValue(OutValue, 0))
        {
            return false;
        }
        SkipWhitespace();
        // One value is the whole document, so anything but white space after it is an error: "1 2"
        // fails at 2.
        if (Pos != Text.size())
        {
            return Fail(u"the end of the text after the value");
        }
        return true;
    }

    const FString& GetError() const { return Error; }

private:
    bool Fail(const TCHAR* Expected) { return FailAt(Pos, FString(Expected)); }
    bool FailAt(size_t At, const FString& Expected)
    {
        Error = FString::Printf(TEXT("at %d: expected %s"), static_cast<int64>(At), Expected);
        return false;
    }

    bool AtEnd() const { return Pos >= Text.size(); }
    // The 0 given at the end matches no case in the callers, so they reach their error branch
    // without a separate end test. A real U+0000 in the text is refused in the same way.
    TCHAR Peek() const { return AtEnd() ? TCHAR(0) : Text[Pos]; }

    bool Consume(TCHAR Char)
    {
        if (!AtEnd() && Text[Pos] == Char)
        {
            ++Pos;
            return true;
        }
        return false;
    }

    void SkipWhitespace()
    {
        while (!AtEnd() &&
               (Text[Pos] == u' ' || Text[Pos] == u'\t' || Text[Pos] == u'\n' || Text[Pos] == u'\r'))
        {
            ++Pos;
        }
    }

    // Expects white space to be skipped already. Depth is the number of arrays and objects around
    // this value, so a container passes one more for itself.
    bool ParseValue(FJsonValue& Out, int32 Depth)
    {
        switch (Peek())
        {
        case u'{':
            return ParseObject(Out, Depth + 1);
        case u'[':
            return ParseArray(Out, Depth + 1);
        case u'"':
        {
            FString String;
            if (!ParseString(String))
            {
                return false;
            }
            Out = FJsonValue::MakeString(std::move(String));
            return true;
        }
        case u't':
            return ParseLiteral(u"true", FJsonValue::MakeBoolean(true), Out);
        case u'f':
            return ParseLiteral(u"false", FJsonValue::MakeBoolean(false), Out);
        case u'n':
            return ParseLiteral(u"null", FJsonValue::MakeNull(), Out);
        default:
            if (Peek() == u'-' || FChar::IsDigit(Peek()))
            {
                return ParseNumber(Out);
            }
            return Fail(u"a value");
        }
    }

    bool ParseLiteral(std::u16string_view Word, FJsonValue Value, FJsonValue& Out)
    {
        // substr shortens the piece near the end of the text, so a cut-off word such as "tru" just
        // compares unequal. The error points at the start of the word, as Pos has not moved.
        if (Text.substr(Pos, Word.size()) != Word)
        {
            return Fail(u"a value");
        }
        Pos += Word.size();
        Out = std::move(Value);
        return true;
    }

    bool ParseNumber(FJsonValue& Out)
    {
        const JsonNumber::FScan Found = JsonNumber::Scan(Text, Pos);
        if (Found.Error)
        {
            // Found.End is the offending code unit, not the start of the number: "1.x" is reported
            // at 2.
            return FailAt(Found.End, FString::FromAscii(Found.Error));
        }
        // Keeps the exact text rather than a converted double, so "1.0" stays "1.0" and long
        // integers lose no digits.
        Out = FJsonValue::MakeNumberText(FString(Text.substr(Pos, Found.End - Pos)));
        Pos = Found.End;
        return true;
    }

    bool ParseHex4(TCHAR& OutUnit)
    {
        uint32 Unit = 0;
        for (int32 Index = 0; Index < 4; ++Index)
        {
            const TCHAR Char = Peek();
            uint32 Digit = 0;
            if (Char >= u'0' && Char <= u'9')
            {
                Digit = Char - u'0';
            }
            else if (Char >= u'a' && Char <= u'f')
            {
                Digit = Char - u'a' + 10;
            }
            else if (Char >= u'A' && Char <= u'F')
            {
                Digit = Char - u'A' + 10;
            }
            else
            {
                return Fail(u"four hexadecimal digits after \\u");
            }
            // Each digit shifts the earlier ones up by four bits: "0041" gives 0, 0, 4, then 4 *
            // 16 + 1 = 65, which is "A". Four digits reach at most 0xFFFF, so the cast below loses
            // nothing.
            Unit = Unit * 16 + Digit;
            ++Pos;
        }
        OutUnit = static_cast<TCHAR>(Unit);
        return true;
    }

    bool ParseEscape(FString& Out)
    {
        const TCHAR Char = Peek();
        ++Pos;
        switch (Char)
        {
        case u'"':
        case u'\\':
        case u'/':
            Out.AppendChar(Char);
            return true;
        case u'b':
            Out.AppendChar(u'\b');
            return true;
        case u'f':
            Out.AppendChar(u'\f');
            return true;
        case u'n':
            Out.AppendChar(u'\n');
            return true;
        case u'r':
            Out.AppendChar(u'\r');
            return true;
        case u't':
            Out.AppendChar(u'\t');
            return true;
        case u'u':
        {
            // Each escape is one code unit; a pair is two escapes and a lone half is kept as it is.
            TCHAR Unit = 0;
            if (!ParseHex4(Unit))
            {
                return false;
            }
            Out.AppendChar(Unit);
            return true;
        }
        default:
            // Steps back so the error names the code unit after the backslash. This also returns
            // Pos to the end of the text when the backslash was the last code unit.
            --Pos;
            return Fail(u"an escape: one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u");
        }
    }

    bool ParseString(FString& Out)
    {
        ++Pos; // the opening quote
        for (;;)
        {
            if (AtEnd())
            {
                return Fail(u"'\"' to close the string");
            }
            const TCHAR Char = Text[Pos];
            if (Char == u'"')
            {
                ++Pos;
                return true;
            }
            if (Char < 0x20)
            {
                return Fail(
                    u"a character at or above U+0020 in the string; control characters need an escape");
            }
            // Moves past the backslash too, since ParseEscape starts at the code unit after it. An
            // escaped quote is consumed there and so cannot close the string here.
            ++Pos;
            if (Char != u'\\')
            {
                Out.AppendChar(Char);
            }
            else if (!ParseEscape(Out))
            {
                return false;
            }
        }
    }

    bool CheckDepth(int32 Depth)
    {
        // Bounds the recursion, and with it the stack that hostile or broken input can use. Depth
        // includes the container about to open: 512 levels pass, and the 513th fails at its own
        // bracket.
        if (Depth > JsonMaxDepth)
        {
            return FailAt(Pos, FString::Printf(TEXT("at most %d nested arrays and objects"), JsonMaxDepth));
        }
        return true;
    }

    bool ParseArray(FJsonValue& Out, int32 Depth)
    {
        if (!CheckDepth(Depth))
        {
            return false;
        }
        ++Pos; // '['
        Out = FJsonValue::MakeArray({});
        SkipWhitespace();
        // An empty array is accepted only here. After a comma the loop demands another value, so
        // "[1,]" fails at 3.
        if (Consume(u']'))
        {
            return true;
        }
        for (;;)
        {
            FJsonValue Element;
            if (!ParseValue(Element, Depth))
            {
                return false;
            }
            Out.AddArrayElement(std::move(Element));
            SkipWhitespace();
            if (Consume(u']'))
            {
                return true;
            }
            if (!Consume(u','))
            {
                return Fail(u"',' or ']' after an array element");
            }
            SkipWhitespace();
        }
    }

    bool ParseObject(FJsonValue& Out, int32 Depth)
    {
        if (!CheckDepth(Depth))
        {
            return false;
        }
        ++Pos; // '{'
        Out = FJsonValue::MakeObject({});
        SkipWhitespace();
        if (Consume(u'}'))
        {
            return true;
        }
        for (;;)
        {
            // Checked on every round, so a trailing comma is refused: {"a":1,} fails at 7, on the
            // brace.
            if (Peek() != u'"')
            {
                return Fail(u"'\"' to begin a member name");
            }
            FString Name;
            if (!ParseString(Name))
            {
                return false;
            }
            SkipWhitespace();
            if (!Consume(u':'))
            {
                return Fail(u"':' after the member name");
            }
            SkipWhitespace();
            FJsonValue Value;
            if (!ParseValue(Value, Depth))
            {
                return false;
            }
            // Appends without looking for an equal name, which keeps duplicates and their order.
            Out.AddObjectMember(std::move(Name), std::move(Value));
            SkipWhitespace();
            if (Consume(u'}'))
            {
                return true;
            }
            if (!Consume(u','))
            {
                return Fail(u"',' or '}' after an object member");
            }
            SkipWhitespace();
        }
    }

    // A view, not a copy: the string behind it must stay alive and unchanged while the parser is
    // used.
    std::u16string_view Text;
    size_t Pos = 0;
    FString Error;
};
} // namespace

bool ParseJson(const FString& Text, FJsonValue& OutValue, FString& OutError)
{
    FJsonParser Parser(Text.View());
    // Parsing fills a local value because a failed parse can leave a partly built array or object,
    // which must not reach the caller.
    FJsonValue Value;
    if (!Parser.ParseDocument(Value))
    {
        OutValue = FJsonValue();
        OutError = Parser.GetError();
        return false;
    }
    OutValue = std::move(Value);
    OutError.Empty();
    return true;
}
