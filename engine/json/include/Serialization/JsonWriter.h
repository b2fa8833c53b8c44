#pragma once

#include "Containers/String.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Templates/SharedPointer.h"

// The engine's streaming JSON writer over a string: one object of string members, laid out by the
// print policy.
//
//     FString Text;
//     TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
//     Writer->WriteObjectStart();
//     Writer->WriteValue(Name, Value); // once per member, in the order they are to appear
//     Writer->WriteObjectEnd();
//     Writer->Close(); // Text now holds the document
//
// Under the pretty policy the object is "{", then each member on a line of its own ("," ending every
// member line but the last), then a line end and "}"; nothing follows. Names and values are written as
// JSON strings: '"' and '\' escaped, \b \t \n \f \r short, other code units below U+0020 as \u with
// four lower-case hexadecimal digits, and every other code unit ("/", U+007F, surrogates) as it is.
//
namespace JsonWriterPrivate
{
// What becomes of a surrogate that is not half of a pair: kept as it is (this writer), or written as
// \u with four lower-case hexadecimal digits so the text converts to UTF-8 without loss (the compact
// writer). A whole pair is kept either way.
enum class ELoneSurrogates
{
    Keep,
    Escape,
};

// Appends the content of a JSON string literal, without its quotation marks, escaped as above.
void AppendEscapedStringContent(FString& Out, std::u16string_view Text,
                                ELoneSurrogates LoneSurrogates = ELoneSurrogates::Keep);
} // namespace JsonWriterPrivate

// Calls out of this order (a member outside the object, a second object, writing after Close) are
// programming errors and fail a check.
template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
public:
    // Target is written only by Close. InitialIndentLevel is the indent of the object's closing
    // brace; members go one level deeper.
    TJsonWriter(FString* InTarget, int32 InitialIndentLevel)
        : Target(InTarget), IndentLevel(InitialIndentLevel)
    {
        check(Target != nullptr);
    }

    void WriteObjectStart()
    {
        check(State == EState::Empty);
        PrintPolicy::WriteChar(Buffer, u'{');
        ++IndentLevel;
        State = EState::InObject;
    }

    void WriteValue(const FString& Identifier, const FString& Value)
    {
        check(State == EState::InObject || State == EState::AfterMember);
        if (State == EState::AfterMember)
        {
            PrintPolicy::WriteChar(Buffer, u',');
        }
        PrintPolicy::WriteLineTerminator(Buffer);
        PrintPolicy::WriteTabs(Buffer, IndentLevel);
        WriteStringLiteral(Identifier);
        PrintPolicy::WriteChar(Buffer, u':');
        PrintPolicy::WriteSpace(Buffer);
        WriteStringLiteral(Value);
        State = EState::AfterMember;
    }

    void WriteObjectEnd()
    {
        check(State == EState::InObject || State == EState::AfterMember);
        --IndentLevel;
        PrintPolicy::WriteLineTerminator(Buffer);
        PrintPolicy::WriteTabs(Buffer, IndentLevel);
        PrintPolicy::WriteChar(Buffer, u'}');
        State = EState::Complete;
    }

    // Makes the target hold the text written so far and ends the writer. True when the text is a
    // whole document: the object was started and ended.
    bool Close()
    {
        check(State != EState::Closed);
        const bool bComplete = State == EState::Complete;
        *Target = std::move(Buffer);
        Buffer.Empty();
        State = EState::Closed;
        return bComplete;
    }

private:
    enum class EState
    {
        Empty,
        InObject,
        AfterMember,
        Complete,
        Closed,
    };

    void WriteStringLiteral(const FString& Text)
    {
        PrintPolicy::WriteChar(Buffer, u'"');
        JsonWriterPrivate::AppendEscapedStringContent(Buffer, Text.View());
        PrintPolicy::WriteChar(Buffer, u'"');
    }

    FString* Target;
    FString Buffer;
    int32 IndentLevel;
    EState State = EState::Empty;
};

// Makes writers; the engine's way to get one.
template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
    static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream,
                                                                 int32 InitialIndentLevel = 0)
    {
        return MakeShared<TJsonWriter<CharType, PrintPolicy>>(Stream, InitialIndentLevel);
    }
};
