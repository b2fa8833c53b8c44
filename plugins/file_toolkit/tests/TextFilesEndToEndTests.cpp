/*
 * Runs the installed launcher as a separate process and judges its text-file operations from
 * outside. Each JSON case creates a file and reads it back in one launcher run; Python's parser
 * then checks the members and their order, and the raw bytes are decoded here to check the text
 * that was read back. A second test checks that printing a map leaves no trace in the launcher's
 * output.
 */
#include "Containers/StringConv.h"
#include "TestSupport/LauncherRun.h"
#include "Json/JsonReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace
{
// Python's own JSON parser reads the file as a reader elsewhere would: ASCII, or UTF-16 after its
// byte-order mark. It prints the members as a JSON list of [name, value] pairs in file order (ASCII
// escapes only), or fails.
FProcessResult ParseWithPython(const fs::path& File)
{
    // The pairs hook returns the member list itself instead of building a dictionary, so order and
    // repeated names survive: {"b":"2","a":"1"} prints as [["b", "2"], ["a", "1"]]. Bytes that
    // can't be decoded or parsed raise an exception, which gives a nonzero exit code.
    const char* Script = R"(
import json, sys
data = open(sys.argv[1], "rb").read()
text = data[2:].decode("utf-16-le") if data[:2] == b"\xff\xfe" else data.decode("ascii")
pairs = json.loads(text, object_pairs_hook=lambda members: members)
print(json.dumps(pairs))
)";
    return RunProcess("/usr/bin/env", {"python3", "-c", Script, File.string()});
}

// The code units a file of either encoding holds.
FString TextOf(const std::string& Bytes)
{
    std::u16string Units;
    if (Bytes.rfind("\xFF\xFE", 0) == 0)
    {
        // Starts after the two-byte mark; a single odd byte at the end is left out.
        for (size_t Pos = 2; Pos + 1 < Bytes.size(); Pos += 2)
        {
            // Low byte first: 3D D8 gives 0xD83D. The casts to uint8 keep a byte above 0x7F from
            // being sign-extended into the high half.
            Units.push_back(char16_t(uint8(Bytes[Pos]) | (uint8(Bytes[Pos + 1]) << 8)));
        }
    }
    else
    {
        // One unit per byte, which is right only because a file without the mark is expected to be
        // ASCII.
        Units.assign(Bytes.begin(), Bytes.end());
    }
    return FString(std::move(Units));
}

bool HavePython()
{
    // Importing the module as well finds an installation that has python3 but can't load json.
    return RunProcess("/usr/bin/env", {"python3", "-c", "import json"}).ExitCode == 0;
}
} // namespace

TEST(TextFilesEndToEndTest, AJsonFileHoldsTheMembersInTheOrderTheCommandLineGaveThem)
{
    if (!HavePython())
    {
        GTEST_SKIP() << "python3 is not installed: its JSON parser is the independent reader here";
    }
    const struct
    {
        const char* What;
        std::string Data;
        std::string Expected; // Python's view of the file: [name, value] pairs in file order
        bool bUtf16;
    } Cases[] = {
        {"ASCII, not sorted", R"({"b":"2","a":"1","c":"x y"})", R"([["b", "2"], ["a", "1"], ["c", "x y"]])",
         false},
        {"a name given again ignoring case replaces its member in place", R"({"k":"1","z":"2","K":"3"})",
         R"([["K", "3"], ["z", "2"]])", false},
        {"escapes and a non-ASCII character",
         R"({"q\"uote":"back\\slash\nline","\u0001":"caf\u00e9 \ud83d\ude00"})",
         R"([["q\"uote", "back\\slash\nline"], ["\u0001", "caf\u00e9 \ud83d\ude00"]])", true},
        {"an empty map", "{}", "[]", false},
    };
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    int Index = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Each case has a folder of its own that the test does not make, with a space in its name
        // so that the quoting of the path matters.
        const fs::path File = Install.Root / ("out " + std::to_string(Index++)) / "data.json";
        // Both calls go into one run, with the create first so that the read finds the file.
        const FProcessResult Result = Install.Run(
            {"--json", "--call",
             "CairnboxBPLibrary.CreateJsonFile FilePath=\"" + File.string() + "\" Data=" + Case.Data,
             "--call", "CairnboxBPLibrary.ReadFileContent FilePath=\"" + File.string() + "\""});
        ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
        const FRunReport Report = ReadReport(Result);
        EXPECT_EQ(Output(Report, "CairnboxBPLibrary.CreateJsonFile"), "true");

        const std::string Bytes = ReadBytes(File);
        // The mark must be there exactly when the text needs UTF-16; an ASCII-only file must not
        // have it.
        EXPECT_EQ(Bytes.rfind("\xFF\xFE", 0) == 0, Case.bUtf16);
        const FProcessResult Parsed = ParseWithPython(File);
        ASSERT_EQ(Parsed.ExitCode, 0) << Parsed.Stderr;
        EXPECT_EQ(SplitLines(Parsed.Stdout), std::vector<std::string>{Case.Expected});

        // Reading the file back gives the text that was written, whichever encoding it took.
        const FJsonValue* Read =
            Member(Report.Outputs.at("CairnboxBPLibrary.ReadFileContent"), "ReturnValue");
        ASSERT_NE(Read, nullptr);
        EXPECT_EQ(Read->AsString(), TextOf(Bytes));
    }
}

TEST(TextFilesEndToEndTest, TheShippingLauncherPrintsNoMapContents)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const FProcessResult Result = Install.Run(
        {"--call",
         R"(CairnboxBPLibrary.PrintMapContents MapToPrint={"shown":"never"} TextColor=[1,0,0,1] DisplayTime=5)"});
    // Success has to be established first: a call that failed would also leave the text out of the
    // output.
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Result.Stderr.find("shown"), std::string::npos) << Result.Stderr;
    EXPECT_EQ(Result.Stdout.find("shown"), std::string::npos) << Result.Stdout;
}
