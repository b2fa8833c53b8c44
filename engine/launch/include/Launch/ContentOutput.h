#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/Property.h"

// Writes what the content sees to standard output, one line per event: plain text for people, or
// JSON Lines with --json. Every line is flushed at once so that a reader of a pipe sees it as it
// happens.
class FContentOutput
{
public:
    explicit FContentOutput(bool bInJson) : bJson(bInJson) {}

    struct FNamedValue
    {
        const FProperty* Property;
        const void* Value;
    };

    // The game window's title, and the caption its native window shows (JSON Lines only).
    void WindowTitle(const FString& Title, const FString& Caption) const;
    void CallOutputs(const FString& CallLabel, const TArray<FNamedValue>& Outputs) const;
    // A delegate's report: EventName is the parameter or property the delegate came through.
    void Report(const FString& EventName, const FString& SignatureName, const FString& CallLabel,
                const TArray<FNamedValue>& Params) const;
    static void WriteLine(const FString& Line);
    // Text as a terminal should show it: every control character (U+0000-U+001F, U+007F-U+009F) as
    // \xNN, so that text from outside can neither steer the terminal nor start a line of its own.
    static FString ShowControls(const FString& Text);

private:
    bool bJson;
};
