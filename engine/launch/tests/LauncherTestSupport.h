#pragma once

// A staged installation of the launcher in a folder of its own, and readers of its JSON Lines output.

#include "Containers/StringConv.h"
#include "RunProcess.h"
#include "Json/JsonReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace LauncherTest
{
// An installation of its own: a copy of the staged launcher at <root>/Vellamor/Binaries/Linux, with
// an Engine folder beside the project folder.
class FInstallation
{
public:
    // Name is the root folder's name (any bytes but "/"), made unique by the process and a counter.
    explicit FInstallation(const std::string& Name = "vellamor-e2e")
    {
        Root = fs::temp_directory_path() /
               (Name + "-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
        fs::remove_all(Root);
        fs::create_directories(Root / "Engine");
        fs::create_directories(Root / "Vellamor/Binaries/Linux");
        Executable = Root / "Vellamor/Binaries/Linux/Vellamor";
        fs::copy_file(VELLAMOR_STAGED_EXECUTABLE, Executable);
    }
    ~FInstallation() { fs::remove_all(Root); }

    void Write(const fs::path& Relative, const std::string& Text) const
    {
        std::ofstream(Root / Relative, std::ios::binary) << Text;
    }
    FProcessResult Run(const std::vector<std::string>& Args) const
    {
        return RunProcess(Executable.string(), Args);
    }

    fs::path Root;
    fs::path Executable;

private:
    static inline int Counter = 0;
};

inline FJsonValue Parse(const std::string& Line)
{
    FJsonValue Value;
    FString Error;
    EXPECT_TRUE(ParseJson(StringConv::FromUtf8(Line), Value, Error)) << Line;
    return Value;
}

inline const FJsonValue* Member(const FJsonValue& Object, const char* Name)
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

inline std::string Text(const FJsonValue* Value)
{
    return Value && Value->GetKind() == EJson::String ? StringConv::ToUtf8(Value->AsString())
                                                      : std::string("<none>");
}

// The JSON Lines of a run: the window title and each call's outputs by call name.
struct FRunReport
{
    std::string Title;
    std::string Caption;
    std::map<std::string, FJsonValue> Outputs;
    std::vector<FJsonValue> Events;
};

inline FRunReport ReadReport(const FProcessResult& Result)
{
    FRunReport Report;
    for (const std::string& Line : SplitLines(Result.Stdout))
    {
        const FJsonValue Value = Parse(Line);
        if (Text(Member(Value, "event")) == "WindowTitle")
        {
            Report.Title = Text(Member(Value, "title"));
            Report.Caption = Text(Member(Value, "caption"));
        }
        else if (const FJsonValue* Call = Member(Value, "call"); Call && Member(Value, "outputs"))
        {
            Report.Outputs[Text(Call)] = *Member(Value, "outputs");
        }
        else
        {
            Report.Events.push_back(Value);
        }
    }
    return Report;
}

inline std::string Output(const FRunReport& Report, const std::string& Call, const char* Name = "ReturnValue")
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
    return Text(Value);
}
} // namespace LauncherTest
