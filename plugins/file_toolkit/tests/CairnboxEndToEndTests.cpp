/*
 * Runs the staged launcher as a process of its own and checks what it prints and what the programs
 * it starts leave behind. Each test makes its own install, passes calls by name on the command
 * line, requires exit code 0 and then compares the output lines.
 */
#include "TestSupport/LauncherRun.h"
#include "TestSupport/PollUntil.h"
#include "TestSupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(CairnboxEndToEndTest, AsyncStartReportsCompletedFromTheExecutablesFolder)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // A program beside the executable, named relative to it: the launcher's current directory is its
    // own folder.
    const std::filesystem::path Tool = Install.Root / "Vellamor/Binaries/Linux/tool";
    std::filesystem::copy_file("/bin/true", Tool);
    ::chmod(Tool.c_str(), 0755);

    // The same factory is called for a file that exists and for one that does not. The quotes keep
    // the space inside the second path.
    const FProcessResult Result = Install.Run(
        {"--json", "--call", "RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath=tool",
         "--call", "RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath=\"missing file\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    // One line comes before the calls, then two for each call: 1 and 2 for the first, 3 and 4 for
    // the second. The assertion also guards the indexing below.
    ASSERT_EQ(Lines.size(), 5u) << Result.Stdout;
    // Each factory call prints its action, then the action's Completed event as the node finishes.
    EXPECT_NE(Lines[1].find(R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync")"),
              std::string::npos);
    // The engine chooses the end of the object's name, so the match stops at the underscore.
    EXPECT_NE(Lines[1].find(R"("ReturnValue":"/Engine/Transient.RunFileWithOptionsAsyncAction_)"),
              std::string::npos);
    // The whole line is compared, which also fixes the order of the keys. The message repeats the
    // path as it was given, not a full path.
    EXPECT_EQ(Lines[2], R"({"event":"Completed","signature":"RunFileCompletedDelegate",)"
                        R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync",)"
                        R"("params":{"Success":true,"Message":"File started: tool"}})");
    EXPECT_EQ(Lines[4], R"({"event":"Completed","signature":"RunFileCompletedDelegate",)"
                        R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync",)"
                        R"("params":{"Success":false,"Message":"The file does not exist: missing file"}})");
}

TEST(CairnboxEndToEndTest, PlainRunReportsItsResult)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // The second call fails the existence test, so the shell is not asked; an operation that
    // answers false still leaves the exit code at 0.
    const FProcessResult Result =
        Install.Run({"--call", "CairnboxBPLibrary.RunExeFile FilePath=/bin/true", "--call",
                     "CairnboxBPLibrary.RunFileWithOptions InFilePath=/nonexistent InArguments=\"a b\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(
        SplitLines(Result.Stdout),
        (std::vector<std::string>{"Window title: Morvanta", "CairnboxBPLibrary.RunExeFile ReturnValue=true",
                                  "CairnboxBPLibrary.RunFileWithOptions ReturnValue=false"}));
}

TEST(CairnboxEndToEndTest, APathThatIsNotUtf8StartsExactlyTheFileItNames)
{
    // "x\xff" and its lossy reading "x?" are two programs; each notes its start in a file of its own.
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const fs::path Bin = Install.Root / "bin";
    fs::create_directories(Bin);
    for (const auto& [Name, Note] : {std::pair{"x\xff", "ran-ff"}, std::pair{"x?", "ran-q"}})
    {
        // Each start appends a line, so the number of lines in a note is the number of starts.
        Install.Write((fs::path("bin") / Name).string(),
                      "#!/bin/sh\necho started >> '" + (Install.Root / Note).string() + "'\n");
        ::chmod((Bin / Name).c_str(), 0755);
    }
    const std::string Raw = (Bin / "x\xff").string();
    const std::string StandIn = (Bin / "x").string() + "\\udcff";
    Install.Write("calls.txt", "CairnboxBPLibrary.RunExeFile FilePath=" + Raw + "\n");

    // Three starts of one file: the raw byte on the command line, the raw byte in a content file,
    // and the escaped spelling.
    const FProcessResult Result =
        Install.Run({"--call", "CairnboxBPLibrary.RunExeFile FilePath=" + Raw, "--content",
                     (Install.Root / "calls.txt").string(), "--call",
                     "CairnboxBPLibrary.RunFileWithOptions InFilePath=\"" + StandIn + "\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(
        SplitLines(Result.Stdout),
        (std::vector<std::string>{"Window title: Morvanta", "CairnboxBPLibrary.RunExeFile ReturnValue=true",
                                  "CairnboxBPLibrary.RunExeFile ReturnValue=true",
                                  "CairnboxBPLibrary.RunFileWithOptions ReturnValue=true"}));
    // The launcher does not wait for the programs it starts, so the notes may be written after it
    // has ended.
    const auto Starts = [&] { return SplitLines(ReadBytes(Install.Root / "ran-ff")).size(); };
    PollUntil([&] { return Starts() >= 3; });
    // Polling accepts three or more; this catches a start too many.
    EXPECT_EQ(Starts(), 3u);
    EXPECT_FALSE(fs::exists(Install.Root / "ran-q"));
}
