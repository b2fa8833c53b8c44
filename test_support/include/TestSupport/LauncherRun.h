#pragma once

// Runs of the staged launcher in an installation of the test's own, and readers of its JSON Lines
// output.

#include "TestSupport/RunProcess.h"
#include "TestSupport/TempFolder.h"
#include "Json/JsonValue.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A copy of the staged launcher in a temporary folder laid out as an installation:
// <root>/Engine/ beside <root>/Vellamor/Binaries/Linux/Vellamor, so that <root> is its root.
class FInstalledLauncher
{
public:
    // Name starts the root folder's name (any bytes but "/").
    explicit FInstalledLauncher(const std::string& StagedExecutable,
                                const std::string& Name = "vellamor-e2e");

    // Writes a file of the installation, Relative to its root.
    void Write(const std::string& Relative, const std::string& Bytes) const;
    FProcessResult Run(const std::vector<std::string>& Args) const;

    const FTempFolder Folder;
    const std::filesystem::path Root;
    const std::filesystem::path Executable;
};

FJsonValue ParseJsonLine(const std::string& Line);
// The member of a JSON object, or null when it has none (or is no object).
const FJsonValue* Member(const FJsonValue& Object, const char* Name);
// A JSON string as UTF-8, or "<none>".
std::string JsonText(const FJsonValue* Value);

// The JSON Lines of a run: the window title, each call's outputs by call name, and the other events.
struct FRunReport
{
    std::string Title;
    std::string Caption;
    std::map<std::string, FJsonValue> Outputs;
    std::vector<FJsonValue> Events;
};

FRunReport ReadReport(const FProcessResult& Result);
// The first event of that name, or null.
const FJsonValue* FindEvent(const FRunReport& Report, const std::string& Name);
// One output of a call: a string as it stands, a boolean as "true" or "false", "<no call>" when the
// call printed nothing.
std::string Output(const FRunReport& Report, const std::string& Call, const char* Name = "ReturnValue");
