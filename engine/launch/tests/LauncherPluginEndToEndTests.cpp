/*
 * Runs the staged launcher as a separate process from its own installation folder and judges it by
 * exit code and standard output. The connectivity tests point the patch address at a loopback
 * server and read the callback event from the JSON output; the remaining tests name calls on the
 * command line and compare the printed lines. A call that reports failure is still a successful
 * run, so exit code 0 is expected throughout.
 */
#include "TestSupport/LauncherRun.h"
#include "TestSupport/LoopbackServer.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace
{
struct FPingOutcome
{
    bool bIsOnline = false;
    // Negative until a report is read, which keeps a missing report distinct from the 0 of an
    // offline one.
    double Latency = -1.0;
};

FPingOutcome RunDefaultContentAgainst(const std::string& BaseUrl)
{
    // A proxy from the environment must not take the loopback requests elsewhere.
    BypassProxiesForLoopback();
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // Must be written before the run, as it directs the launcher to the loopback server.
    Install.Write("Channel.ini", "[Channel]\nName=Beta\nPatchBaseUrl=" + BaseUrl + "\n");
    // No call is named, so the launcher's default content makes the request. The answer arrives
    // later as a callback, and --wait leaves time for it.
    const FProcessResult Result = Install.Run({"--json", "--wait", "20"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const FRunReport Report = ReadReport(Result);
    const FJsonValue* Event = FindEvent(Report, "Callback");
    FPingOutcome Outcome;
    // Without an event there is nothing to read, so the failure is recorded and the defaults are
    // returned instead of following a null pointer.
    if (Event == nullptr)
    {
        ADD_FAILURE() << "no connectivity report in: " << Result.Stdout;
        return Outcome;
    }
    EXPECT_EQ(JsonText(Member(*Event, "signature")), "InternetConnectionCallback");
    EXPECT_EQ(JsonText(Member(*Event, "call")), "PingwellBPLibrary.CheckInternetConnection");
    const FJsonValue* Params = Member(*Event, "params");
    Outcome.bIsOnline = Member(*Params, "bIsOnline")->AsBool();
    Outcome.Latency = Member(*Params, "Latency")->AsNumber();
    return Outcome;
}
} // namespace

TEST(LauncherPluginEndToEndTest, DefaultContentReportsOnlineAgainstAServerThatAnswers200)
{
    const FLoopbackServer Server;
    const FPingOutcome Outcome = RunDefaultContentAgainst(Server.BaseUrl() + "/patch/200/");
    EXPECT_TRUE(Outcome.bIsOnline);
    // The lower bound also rules out the 0 of an offline report and the initial -1.
    EXPECT_GE(Outcome.Latency, 100.0);
    EXPECT_LT(Outcome.Latency, 10000.0);
}

TEST(LauncherPluginEndToEndTest, DefaultContentReportsOfflineForOtherAnswers)
{
    const FLoopbackServer Server;
    const FPingOutcome Outcome = RunDefaultContentAgainst(Server.BaseUrl() + "/patch/404/");
    EXPECT_FALSE(Outcome.bIsOnline);
    // An exact 0 shows that the event was read, because the outcome starts at -1.
    EXPECT_EQ(Outcome.Latency, 0.0);
}

TEST(LauncherPluginEndToEndTest, AsyncStartReportsCompletedFromTheExecutablesFolder)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // A program beside the executable, named relative to it: the launcher's current directory is its
    // own folder.
    const std::filesystem::path Tool = Install.Root / "Vellamor/Binaries/Linux/tool";
    // /bin/true exits at once with success, so the copy can be started without side effects.
    std::filesystem::copy_file("/bin/true", Tool);
    ::chmod(Tool.c_str(), 0755);

    // The second path contains a space and needs quotes to remain one value.
    const FProcessResult Result = Install.Run(
        {"--json", "--call", "RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath=tool",
         "--call", "RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath=\"missing file\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    // One leading line, then two lines for each of the two calls.
    ASSERT_EQ(Lines.size(), 5u) << Result.Stdout;
    // Each factory call prints its action, then the action's Completed event as the node finishes.
    EXPECT_NE(Lines[1].find(R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync")"),
              std::string::npos);
    // Only the start of the object's path is compared; the rest of its name is left open.
    EXPECT_NE(Lines[1].find(R"("ReturnValue":"/Engine/Transient.RunFileWithOptionsAsyncAction_)"),
              std::string::npos);
    // The whole line is compared, which also fixes member order and spacing. The message repeats
    // the path as given, not a resolved one.
    EXPECT_EQ(Lines[2], R"({"event":"Completed","signature":"RunFileCompletedDelegate",)"
                        R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync",)"
                        R"("params":{"Success":true,"Message":"File started: tool"}})");
    // A missing file still finishes the action: Completed arrives with Success false and the
    // reason in Message.
    EXPECT_EQ(Lines[4], R"({"event":"Completed","signature":"RunFileCompletedDelegate",)"
                        R"("call":"RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync",)"
                        R"("params":{"Success":false,"Message":"The file does not exist: missing file"}})");
}

TEST(LauncherPluginEndToEndTest, PlainRunReportsItsResult)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // Without --json, each call prints its name and outputs as plain text.
    const FProcessResult Result =
        Install.Run({"--call", "CairnboxBPLibrary.RunExeFile FilePath=/bin/true", "--call",
                     "CairnboxBPLibrary.RunFileWithOptions InFilePath=/nonexistent InArguments=\"a b\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    // The title comes first, then the results in command-line order; the nonexistent path gives
    // false and does not stop the run.
    EXPECT_EQ(
        SplitLines(Result.Stdout),
        (std::vector<std::string>{"Window title: Morvanta", "CairnboxBPLibrary.RunExeFile ReturnValue=true",
                                  "CairnboxBPLibrary.RunFileWithOptions ReturnValue=false"}));
}
