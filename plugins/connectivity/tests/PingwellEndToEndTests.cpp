/*
 * Runs the staged launcher as a process of its own against a loopback server and reads the
 * connectivity result out of its JSON report. The server's address goes in through Channel.ini, so
 * the tests share one helper and differ only in the base URL they pass and the outcome they
 * expect.
 */
#include "TestSupport/LauncherRun.h"
#include "TestSupport/LoopbackServer.h"

#include <gtest/gtest.h>

namespace
{
struct FPingOutcome
{
    bool bIsOnline = false;
    // Negative until a report fills it in: without one, the offline test still fails on its
    // latency, as -1 is not 0.
    double Latency = -1.0;
};

FPingOutcome RunDefaultContentAgainst(const std::string& BaseUrl)
{
    // A proxy from the environment must not take the loopback requests elsewhere.
    BypassProxiesForLoopback();
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    Install.Write("Channel.ini", "[Channel]\nName=Beta\nPatchBaseUrl=" + BaseUrl + "\n");
    const FProcessResult Result = Install.Run({"--json", "--wait", "20"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const FRunReport Report = ReadReport(Result);
    const FJsonValue* Event = FindEvent(Report, "Callback");
    FPingOutcome Outcome;
    // ADD_FAILURE records the failure without leaving the function, so the return is what keeps
    // the null Event from being dereferenced below.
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

TEST(PingwellEndToEndTest, DefaultContentReportsOnlineAgainstAServerThatAnswers200)
{
    const FLoopbackServer Server;
    const FPingOutcome Outcome = RunDefaultContentAgainst(Server.BaseUrl() + "/patch/200/");
    EXPECT_TRUE(Outcome.bIsOnline);
    EXPECT_GE(Outcome.Latency, 100.0);
    EXPECT_LT(Outcome.Latency, 10000.0);
}

TEST(PingwellEndToEndTest, DefaultContentReportsOfflineForOtherAnswers)
{
    const FLoopbackServer Server;
    const FPingOutcome Outcome = RunDefaultContentAgainst(Server.BaseUrl() + "/patch/404/");
    EXPECT_FALSE(Outcome.bIsOnline);
    EXPECT_EQ(Outcome.Latency, 0.0);
}
