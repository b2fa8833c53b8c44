/*
 * Formats events as JSON Lines or plain text and writes them to standard output. The event methods
 * choose the form by bJson, build a complete line and hand it to WriteLine. Plain lines go through
 * ShowControls after labels, names and values have been joined, so the whole line is covered; JSON
 * lines get their quoting from the JSON helpers instead.
 */
#include "Launch/ContentOutput.h"

#include "Containers/StringConv.h"
#include "Launch/PropertyValues.h"
#include "Json/JsonWriter.h"

#include <cstdio>

// The text is written by its length, so an embedded null character does not cut it short. Standard
// output is usually block-buffered on a pipe, and without the flush a reader would get lines late.
void FContentOutput::WriteLine(const FString& Line)
{
    const std::string Utf8 = StringConv::ToUtf8(Line);
    std::fwrite(Utf8.data(), 1, Utf8.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

FString FContentOutput::ShowControls(const FString& Text)
{
    FString Shown;
    for (TCHAR Char : Text.View())
    {
        // A line feed becomes the four characters \x0A. Backslashes already in the text are left
        // alone, so the result is for display and cannot be turned back reliably.
        if (Char < 0x20 || (Char >= 0x7F && Char <= 0x9F))
        {
            Shown += FString::Printf(TEXT("\\x%02X"), static_cast<uint32>(Char));
        }
        else
        {
            Shown.AppendChar(Char);
        }
    }
    return Shown;
}

void FContentOutput::WindowTitle(const FString& Title, const FString& Caption) const
{
    if (bJson)
    {
        WriteLine(TEXT("{\"event\":\"WindowTitle\",\"title\":") + QuoteJsonString(Title) +
                  TEXT(",\"caption\":") + QuoteJsonString(Caption) + TEXT("}"));
    }
    else
    {
        WriteLine(ShowControls(TEXT("Window title: ") + Title));
    }
}

namespace
{
// One JSON object keyed by property name, with members added in the order of the list.
FString JsonMembers(const TArray<FContentOutput::FNamedValue>& Values)
{
    FJsonValue Object = FJsonValue::MakeObject({});
    for (const FContentOutput::FNamedValue& Named : Values)
    {
        Object.AddObjectMember(Named.Property->GetName(),
                               PropertyValues::ExportJson(*Named.Property, Named.Value));
    }
    return WriteJsonCompact(Object);
}

// Each member brings its own leading blank, so the result can follow the colon in Report directly:
// " X=1 Y=2", or nothing at all without parameters.
FString TextMembers(const TArray<FContentOutput::FNamedValue>& Values)
{
    FString Result;
    for (const FContentOutput::FNamedValue& Named : Values)
    {
        Result += TEXT(" ") + Named.Property->GetName() + TEXT("=") +
                  PropertyValues::ExportText(*Named.Property, Named.Value);
    }
    return Result;
}
} // namespace

// JSON gives one line per call, even when there are no outputs. Plain text gives one line per
// output, such as "C.F ReturnValue=5", and so prints nothing for a call without outputs.
void FContentOutput::CallOutputs(const FString& CallLabel, const TArray<FNamedValue>& Outputs) const
{
    if (bJson)
    {
        WriteLine(TEXT("{\"call\":") + QuoteJsonString(CallLabel) + TEXT(",\"outputs\":") +
                  JsonMembers(Outputs) + TEXT("}"));
        return;
    }
    for (const FNamedValue& Named : Outputs)
    {
        WriteLine(ShowControls(CallLabel + TEXT(" ") + Named.Property->GetName() + TEXT("=") +
                               PropertyValues::ExportText(*Named.Property, Named.Value)));
    }
}

// The signature name appears in the JSON form only.
void FContentOutput::Report(const FString& EventName, const FString& SignatureName, const FString& CallLabel,
                            const TArray<FNamedValue>& Params) const
{
    if (bJson)
    {
        WriteLine(TEXT("{\"event\":") + QuoteJsonString(EventName) + TEXT(",\"signature\":") +
                  QuoteJsonString(SignatureName) + TEXT(",\"call\":") + QuoteJsonString(CallLabel) +
                  TEXT(",\"params\":") + JsonMembers(Params) + TEXT("}"));
        return;
    }
    WriteLine(ShowControls(EventName + TEXT(" from ") + CallLabel + TEXT(":") + TextMembers(Params)));
}
