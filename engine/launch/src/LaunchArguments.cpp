/*
 * Reads the command line into FLaunchOptions. Arguments are taken once from left to right, so
 * calls from --call and from --content files end up in the order given. The texts are only
 * collected here, not checked as calls. Parsing stops at the first problem, and the options may
 * then be partly set.
 */
#include "Launch/LaunchArguments.h"

#include "Containers/StringConv.h"
#include "Launch/CommandLineText.h"
#include "Misc/Paths.h"

#include <charconv>
#include <cmath>
#include <cstring>

const char* LaunchUsage()
{
    return "usage: Vellamor --list [--json]\n"
           "       Vellamor [--json] [--wait SECONDS] [--call 'CLASS.FUNCTION NAME=VALUE ...']... "
           "[--content FILE]...\n";
}

// Lines are trimmed before the test, so an indented "#" also marks a comment, while one further
// along belongs to the call: "  # x" is dropped and " C.F X=#1 " becomes "C.F X=#1".
TArray<FString> ContentLines(const TArray<FString>& Lines)
{
    TArray<FString> Result;
    for (const FString& Line : Lines)
    {
        const FString Trimmed = Line.TrimStartAndEnd();
        if (!Trimmed.IsEmpty() && !Trimmed.StartsWith(FString(TEXT("#"))))
        {
            Result.Add(Trimmed);
        }
    }
    return Result;
}

bool ParseLaunchArguments(int Argc, const char* const* Argv, FLaunchOptions& OutOptions, FString& OutError)
{
    // Argument 0 is the program's name.
    for (int Index = 1; Index < Argc; ++Index)
    {
        const char* Arg = Argv[Index];
        // Moves the loop's own Index on to the value, so the loop does not read it again as an
        // option. The next argument is taken whatever it looks like: "--call --json" makes
        // "--json" the call text.
        const auto Value = [&](const char* Option, FString& Out)
        {
            if (Index + 1 >= Argc)
            {
                OutError = CommandLineText::Decode(Option) + TEXT(" needs a value");
                return false;
            }
            Out = CommandLineText::Decode(Argv[++Index]);
            return true;
        };
        FString Text;
        if (std::strcmp(Arg, "--list") == 0)
        {
            OutOptions.bList = true;
        }
        else if (std::strcmp(Arg, "--json") == 0)
        {
            OutOptions.bJson = true;
        }
        else if (std::strcmp(Arg, "--wait") == 0)
        {
            if (!Value("--wait", Text))
            {
                return false;
            }
            const std::string Utf8 = StringConv::ToUtf8(Text);
            double Seconds = -1.0;
            const auto [Ptr, Error] = std::from_chars(Utf8.data(), Utf8.data() + Utf8.size(), Seconds);
            // The number must use up the whole text, or "5s" would pass as 5. from_chars also
            // accepts "inf" and "nan", which the finite check refuses.
            if (Error != std::errc() || Ptr != Utf8.data() + Utf8.size() || !std::isfinite(Seconds) ||
                Seconds < 0.0)
            {
                OutError = TEXT("--wait takes a number of seconds, not '") + Text + TEXT("'");
                return false;
            }
            // When --wait is repeated, the last one counts.
            OutOptions.WaitSeconds = Seconds;
        }
        else if (std::strcmp(Arg, "--call") == 0)
        {
            if (!Value("--call", Text))
            {
                return false;
            }
            OutOptions.Calls.Add(Text);
            OutOptions.bHasCalls = true;
        }
        else if (std::strcmp(Arg, "--content") == 0)
        {
            if (!Value("--content", Text))
            {
                return false;
            }
            TArray<FString> Lines;
            if (!FPaths::FileExists(Text) || !CommandLineText::LoadLines(Text, Lines))
            {
                OutError = TEXT("cannot read the content file '") + Text + TEXT("'");
                return false;
            }
            OutOptions.Calls.Append(ContentLines(Lines));
            // Set even when the file yields no lines, so that a file of comments alone still
            // counts as content being named.
            OutOptions.bHasCalls = true;
        }
        else
        {
            OutError = TEXT("unknown option '") + CommandLineText::Decode(Arg) + TEXT("'");
            return false;
        }
    }
    // Checked after the loop, so the order of the options makes no difference. --json and --wait
    // are accepted together with --list.
    if (OutOptions.bList && OutOptions.bHasCalls)
    {
        OutError = FString(TEXT("--list takes no calls"));
        return false;
    }
    return true;
}
