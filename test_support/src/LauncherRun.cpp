/*
 * Installs a launcher executable into a temporary folder tree, runs it there and turns the JSON
 * lines it prints into a report for tests to query. ReadReport parses each line of standard output
 * and files it as window title, call outputs or plain event. FindEvent and Output then look things
 * up in that report by name, with placeholder texts standing for what is absent.
 */
#include "TestSupport/LauncherRun.h"

#include "Containers/StringConv.h"
#include "Json/JsonReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

// Root is read from Folder and Executable is built from Root, so the members must be declared in
// that order.
FInstalledLauncher::FInstalledLauncher(const std::string& StagedExecutable, const std::string& Name)
    : Folder(Name), Root(Folder.Root()), Executable(Root / "Vellamor/Binaries/Linux/Vellamor")
{
    fs::create_directories(Root / "Engine");
    fs::create_directories(Executable.parent_path());
    fs::copy_file(StagedExecutable, Executable);
}

void FInstalledLauncher::Write(const std::string& Relative, const std::string& Bytes) const
{
    Folder.Write(Relative, Bytes);
}

FProcessResult FInstalledLauncher::Run(const std::vector<std::string>& Args) const
{
    return RunProcess(Executable.string(), Args);
}

FJsonValue ParseJsonLine(const std::string& Line)
{
    FJsonValue Value;
    FString Error;
    // A bad line is reported with its text but does not stop the caller, which goes on with Value
    // as the parser left it.
    EXPECT_TRUE(ParseJson(StringConv::FromUtf8(Line), Value, Error)) << Line;
    return Value;
}

// Gives null for a non-object as well as for an absent key. The pointer leads into Object, so keep
// Object alive while using it.
const FJsonValue* Member(const FJsonValue& Object, const char* Name)
{
    if (Object.GetKind() != EJson::Object)
    {
        return nullptr;
    }
    for (const auto& Pair : Object.AsObject())
    {
        if (Pair.Key == StringConv::FromUtf8(Name))
        {
            return &Pair.Value;
        }
    }
    return nullptr;
}

std::string JsonText(const FJsonValue* Value)
{
    return Value && Value->GetKind() == EJson::String ? StringConv::ToUtf8(Value->AsString())
                                                      : std::string("<none>");
}

FRunReport ReadReport(const FProcessResult& Result)
{
    FRunReport Report;
    for (const std::string& Line : SplitLines(Result.Stdout))
    {
        const FJsonValue Value = ParseJsonLine(Line);
        if (JsonText(Member(Value, "event")) == "WindowTitle")
        {
            Report.Title = JsonText(Member(Value, "title"));
            Report.Caption = JsonText(Member(Value, "caption"));
        }
        else if (const FJsonValue* Call = Member(Value, "call"); Call && Member(Value, "outputs"))
        {
            // A second line for the same call replaces the first. A line with "call" but no
            // "outputs" ends up among the events.
            Report.Outputs[JsonText(Call)] = *Member(Value, "outputs");
        }
        else
        {
            Report.Events.push_back(Value);
        }
    }
    return Report;
}

// Returns the first match in printed order, or null. The pointer is good only while Report lives
// and its events are unchanged.
const FJsonValue* FindEvent(const FRunReport& Report, const std::string& Name)
{
    for (const FJsonValue& Event : Report.Events)
    {
        if (JsonText(Member(Event, "event")) == Name)
        {
            return &Event;
        }
    }
    return nullptr;
}

std::string Output(const FRunReport& Report, const std::string& Call, const char* Name)
{
    auto It = Report.Outputs.find(Call);
    if (It == Report.Outputs.end())
    {
        return "<no call>";
    }
    const FJsonValue* Value = Member(It->second, Name);
    if (Value && Value->GetKind() == EJson::Boolean)
    {
        return Value->AsBool() ? "true" : "false";
    }
    return JsonText(Value);
}
