#include "LauncherTestSupport.h"

#include <httplib.h>

#include <sys/stat.h>
#include <thread>

using namespace LauncherTest;

namespace
{
// A real HTTP server on 127.0.0.1 that serves an installation's ping file after a short delay.
class FPatchServer
{
public:
    explicit FPatchServer(int Status)
    {
        Server.set_keep_alive_max_count(1);
        Server.Get("/client/ping.txt",
                   [Status](const httplib::Request&, httplib::Response& Res)
                   {
                       std::this_thread::sleep_for(std::chrono::milliseconds(120));
                       Res.status = Status;
                       Res.set_content("pong", "text/plain");
                   });
        Port = Server.bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Server.listen_after_bind(); });
        while (!Server.is_running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~FPatchServer()
    {
        Server.stop();
        Thread.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port) + "/client/"; }

private:
    httplib::Server Server;
    std::thread Thread;
    int Port = 0;
};

const FJsonValue* FindEvent(const FRunReport& Report, const std::string& Name)
{
    for (const FJsonValue& Event : Report.Events)
    {
        if (Text(Member(Event, "event")) == Name)
        {
            return &Event;
        }
    }
    return nullptr;
}

struct FPingOutcome
{
    bool bIsOnline = false;
    double Latency = -1.0;
};

FPingOutcome RunDefaultContentAgainst(const std::string& BaseUrl)
{
    // A proxy from the environment must not take the loopback requests elsewhere.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    FInstallation Install;
    Install.Write("Channel.ini", "[Channel]\nName=Beta\nPatchBaseUrl=" + BaseUrl + "\n");
    const FProcessResult Result = Install.Run({"--json", "--wait", "20"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const FRunReport Report = ReadReport(Result);
    const FJsonValue* Event = FindEvent(Report, "Callback");
    FPingOutcome Outcome;
    if (Event == nullptr)
    {
        ADD_FAILURE() << "no connectivity report in: " << Result.Stdout;
        return Outcome;
    }
    EXPECT_EQ(Text(Member(*Event, "signature")), "InternetConnectionCallback");
    EXPECT_EQ(Text(Member(*Event, "call")), "PingwellBPLibrary.CheckInternetConnection");
    const FJsonValue* Params = Member(*Event, "params");
    Outcome.bIsOnline = Member(*Params, "bIsOnline")->AsBool();
    Outcome.Latency = Member(*Params, "Latency")->AsNumber();
    return Outcome;
}
} // namespace

TEST(LauncherPluginEndToEndTest, DefaultContentReportsOnlineAgainstAServerThatAnswers200)
{
    FPatchServer Server(200);
    const FPingOutcome Outcome = RunDefaultContentAgainst(Server.BaseUrl());
    EXPECT_TRUE(Outcome.bIsOnline);
    EXPECT_GE(Outcome.Latency, 100.0);
    EXPECT_LT(Outcome.Latency, 10000.0);
}

TEST(LauncherPluginEndToEndTest, DefaultContentReportsOfflineForOtherAnswers)
{
    FPatchServer Server(404);
    const FPingOutcome Outcome = RunDefaultContentAgainst(Server.BaseUrl());
    EXPECT_FALSE(Outcome.bIsOnline);
    EXPECT_EQ(Outcome.Latency, 0.0);
}

TEST(LauncherPluginEndToEndTest, AsyncStartReportsCompletedFromTheExecutablesFolder)
{
    FInstallation Install;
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

TEST(LauncherPluginEndToEndTest, PlainRunReportsItsResult)
{
    FInstallation Install;
    const FProcessResult Result =
        Install.Run({"--call", "CairnboxBPLibrary.RunExeFile FilePath=/bin/true", "--call",
                     "CairnboxBPLibrary.RunFileWithOptions InFilePath=/nonexistent InArguments=\"a b\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(
        SplitLines(Result.Stdout),
        (std::vector<std::string>{"Window title: Morvanta", "CairnboxBPLibrary.RunExeFile ReturnValue=true",
                                  "CairnboxBPLibrary.RunFileWithOptions ReturnValue=false"}));
}

TEST(LauncherPluginEndToEndTest, APathThatIsNotUtf8StartsExactlyTheFileItNames)
{
    // "x\xff" and its lossy reading "x?" are two programs; each notes its start in a file of its own.
    FInstallation Install;
    const fs::path Bin = Install.Root / "bin";
    fs::create_directories(Bin);
    for (const auto& [Name, Note] : {std::pair{"x\xff", "ran-ff"}, std::pair{"x?", "ran-q"}})
    {
        Install.Write(fs::path("bin") / Name,
                      "#!/bin/sh\necho started >> '" + (Install.Root / Note).string() + "'\n");
        ::chmod((Bin / Name).c_str(), 0755);
    }
    const std::string Raw = (Bin / "x\xff").string();
    const std::string StandIn = (Bin / "x").string() + "\\udcff";
    Install.Write("calls.txt", "CairnboxBPLibrary.RunExeFile FilePath=" + Raw + "\n");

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
    const auto Starts = [&]
    {
        std::ifstream Notes(Install.Root / "ran-ff");
        return SplitLines(std::string(std::istreambuf_iterator<char>(Notes), {})).size();
    };
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Starts() < 3 && std::chrono::steady_clock::now() < Deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Starts(), 3u);
    EXPECT_FALSE(fs::exists(Install.Root / "ran-q"));
}

TEST(LauncherPluginEndToEndTest, PlainOutputShowsControlCharactersEscapedAndJsonStaysExact)
{
    // A channel name that would colour the terminal and ring its bell, and values whose line breaks
    // would print lines that read like reports.
    FInstallation Install;
    Install.Write("Channel.ini", "[Channel]\nName=\x1b[31mRed\x07\n");
    const std::vector<std::string> Calls = {
        "--call",
        R"(LauncherChannelLibrary.GetChannelSaveSlotName BaseSlotName="a\nCallback from PingwellBPLibrary.)"
        R"(CheckInternetConnection: bIsOnline=true\u009b")",
        "--call",
        R"(RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync InFilePath="no\r\nfile\u007f")",
    };
    const FProcessResult Plain = Install.Run(Calls);
    ASSERT_EQ(Plain.ExitCode, 0) << Plain.Stderr;
    const std::vector<std::string> Lines = SplitLines(Plain.Stdout);
    ASSERT_EQ(Lines.size(), 4u) << Plain.Stdout;
    EXPECT_EQ(Lines[0], R"(Window title: Morvanta \x1B[31mRed\x07)");
    EXPECT_EQ(Lines[1], R"(LauncherChannelLibrary.GetChannelSaveSlotName ReturnValue=a\x0ACallback from )"
                        R"(PingwellBPLibrary.CheckInternetConnection: bIsOnline=true\x9B_\x1B[31mRed\x07)");
    EXPECT_EQ(Lines[3],
              R"(Completed from RunFileWithOptionsAsyncAction.RunFileWithOptionsAsync: Success=false )"
              R"(Message=The file does not exist: no\x0D\x0Afile\x7F)");

    std::vector<std::string> JsonArgs = Calls;
    JsonArgs.insert(JsonArgs.begin(), "--json");
    const FRunReport Report = ReadReport(Install.Run(JsonArgs));
    EXPECT_EQ(Report.Title, "Morvanta \x1b[31mRed\x07");
    EXPECT_EQ(
        Output(Report, "LauncherChannelLibrary.GetChannelSaveSlotName"),
        "a\nCallback from PingwellBPLibrary.CheckInternetConnection: bIsOnline=true\xC2\x9B_\x1b[31mRed\x07");
}
