#include "TestSupport/LauncherRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(CairnboxEndToEndTest, AsyncStartReportsCompletedFromTheExecutablesFolder)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // A program beside the executable, named relative to it: the launcher's current directory is its
    // own folder.
    const std::filesystem::path Tool = Install.Root / "Vellamor/Binaries/Linux/tool";
    std::filesystem::copy_file("/bin/true", Tool);
    ::chmod(Tool.c_str(), 0755);

    const FProcessResult Result = Install.Run(
        {"--json", "--call", "RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath=tool",
         "--call", "RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath=\"missing file\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    ASSERT_EQ(Lines.size(), 5u) << Result.Stdout;
    // Each factory call prints its action, then the action's Completed event as the node finishes.
    EXPECT_NE(Lines[1].find(R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync")"),
              std::string::npos);
    EXPECT_NE(Lines[1].find(R"("ReturnValue":"/Engine/Transient.RunFileWithOptionsAsyncAction_)"),
              std::string::npos);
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
    const FProcessResult Result =
        Install.Run({"--call", "CairnboxBPLibrary.RunExeFile FilePath=/bin/true", "--call",
                     "CairnboxBPLibrary.RunFileWithOptions InFilePath=/nonexistent InArguments=\"a b\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(
        SplitLines(Result.Stdout),
        (std::vector<std::string>{"Window title: Morvanta", "CairnboxBPLibrary.RunExeFile ReturnValue=true",
                                  "CairnboxBPLibrary.RunFileWithOptions ReturnValue=false"}));
}
