/*
 * Runs the staged launcher as a child process and checks it from outside, by exit status, stdout
 * and stderr. Most tests make an FInstalledLauncher, write the files the case needs into its root,
 * run it and read the output as plain lines or as JSON. Files must be in place before Run, since
 * the launcher reads them in its own process. The exit status is usually asserted first, so that a
 * failed launch shows its stderr and no output is parsed.
 */
#include "TestSupport/LauncherRun.h"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>

namespace fs = std::filesystem;

TEST(LauncherEndToEndTest, ServesTheChannelOfTheInstallationRootOnly)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // The file mixes a byte order mark, a comment, CRLF endings, spaces around '=', a quoted value
    // and a value with its own '='. None of it may leak into the answers: GameArguments splits at
    // the first '=' only and stays "-windowed -a=1".
    Install.Write("Channel.ini",
                  "\xEF\xBB\xBF; the channel of this installation\r\n[Channel]\r\nName = Beta\r\n"
                  "PatchBaseUrl=\"http://127.0.0.1:9/patches\"\r\nGameArguments=-windowed -a=1\r\n");
    // Decoys lie in the project and binary folders below the root; either name in the output would
    // show that the launcher looked in the wrong place.
    Install.Write("Vellamor/Channel.ini", "[Channel]\nName=ProjectDecoy\n");
    Install.Write("Vellamor/Binaries/Linux/Channel.ini", "[Channel]\nName=BinaryDecoy\n");

    const FProcessResult Result = Install.Run({"--json", "--wait", "5"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const FRunReport Report = ReadReport(Result);
    EXPECT_EQ(Report.Title, "Morvanta Beta");
    EXPECT_EQ(Report.Caption, "Morvanta Beta");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetChannelName"), "Beta");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetChannelSaveSlotName"), "SaveGame_Beta");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetGameArguments"), "-windowed -a=1");
    // The base URL gains a trailing slash, so "Patches.json" and "ping.txt" can be appended to it
    // directly.
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetPatchBaseUrl"), "http://127.0.0.1:9/patches/");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetPatchesJsonUrl"),
              "http://127.0.0.1:9/patches/Patches.json");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetPingUrl"), "http://127.0.0.1:9/patches/ping.txt");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.IsProduction"), "false");
}

TEST(LauncherEndToEndTest, RootsWhoseNamesHoldBackslashesOrNonUtf8BytesServeTheirOwnChannel)
{
    // "we\\ird" is one folder on Linux and "bad\xff" is no UTF-8; a launcher that read them as "we/ird"
    // or "bad?" would serve a neighbour's channel.
    const std::pair<char, char> Cases[] = {{'\\', '/'}, {'\xff', '?'}};
    for (const auto& [Odd, Misread] : Cases)
    {
        FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE, std::string("odd") + Odd + "name");
        Install.Write("Channel.ini", "[Channel]\nName=Own\n");
        std::string Neighbour = Install.Root.filename().string();
        // A name holding "odd\name" becomes "odd/name", a folder inside a folder, which is why
        // create_directories is used; one holding "odd\xffname" becomes the single folder
        // "odd?name".
        std::replace(Neighbour.begin(), Neighbour.end(), Odd, Misread);
        const fs::path Decoy = Install.Root.parent_path() / Neighbour;
        fs::create_directories(Decoy);
        // The temporary stream closes at the end of the statement, so the decoy is complete before
        // the launcher starts.
        std::ofstream(Decoy / "Channel.ini") << "[Channel]\nName=Neighbour\n";

        const FProcessResult Result = Install.Run({"--call", "LauncherChannelLibrary.GetChannelName"});
        // The decoy lies outside Install.Root, so the test removes it itself, and does so before
        // the ASSERT, which leaves the test on failure. Cutting at the first '/' removes the outer
        // folder of a nested decoy; without a '/', find gives npos and substr keeps the whole
        // name.
        fs::remove_all(Install.Root.parent_path() / Neighbour.substr(0, Neighbour.find('/')));
        ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
        EXPECT_EQ(SplitLines(Result.Stdout),
                  (std::vector<std::string>{"Window title: Morvanta Own",
                                            "LauncherChannelLibrary.GetChannelName ReturnValue=Own"}));
    }
}

TEST(LauncherEndToEndTest, WithoutAChannelFileTheDefaultsAnswerAndTheTitleStays)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const FProcessResult Result = Install.Run({"--json", "--wait", "0"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const FRunReport Report = ReadReport(Result);
    EXPECT_EQ(Report.Title, "Morvanta");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetChannelName"), "Prod");
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.IsProduction"), "true");
    // The default channel leaves the slot name bare, where Beta would give "SaveGame_Beta".
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetChannelSaveSlotName"), "SaveGame");
    const std::string Base = Output(Report, "LauncherChannelLibrary.GetPatchBaseUrl");
    // Only the ends of the built-in address are checked, the scheme and the last eight characters,
    // so its host can change without breaking this test.
    EXPECT_EQ(Base.rfind("http://", 0), 0u) << Base;
    EXPECT_EQ(Base.substr(Base.size() - 8), "/client/") << Base;
    EXPECT_EQ(Output(Report, "LauncherChannelLibrary.GetPingUrl"), Base + "ping.txt");
}

TEST(LauncherEndToEndTest, TheBuildsOwnStagedInstallationRuns)
{
    // Runs the executable where the build staged it, without a private installation. The title and
    // channel name are therefore matched by their labels only, as their values depend on the
    // channel found there.
    const FProcessResult Result = RunProcess(VELLAMOR_STAGED_EXECUTABLE, {"--wait", "20"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines[0].rfind("Window title: ", 0), 0u) << Lines[0];
    EXPECT_NE(Result.Stdout.find("LauncherChannelLibrary.GetChannelName ReturnValue="), std::string::npos);
    // The built-in patch server is not reachable from here: the check reports offline.
    EXPECT_EQ(Lines.back(),
              "Callback from PingwellBPLibrary.CheckInternetConnection: bIsOnline=false Latency=0");
}

TEST(LauncherEndToEndTest, CallsTakeValuesAndKeepStringsExact)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    Install.Write("Channel.ini", "[Channel]\nName=Dev\n");
    const FProcessResult Result = Install.Run(
        {"--json", "--call", "LauncherChannelLibrary.GetChannelSaveSlotName BaseSlotName=\"a \\ud800 %s\"",
         "--call", "/Script/Vellamor.LauncherChannelLibrary:GetChannelSaveSlotName"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    // The first line is the window title, followed by one line for each of the two calls.
    ASSERT_EQ(Lines.size(), 3u) << Result.Stdout;
    EXPECT_EQ(
        Lines[1],
        R"({"call":"LauncherChannelLibrary.GetChannelSaveSlotName","outputs":{"ReturnValue":"a \ud800 %s_Dev"}})");
    // The omitted BaseSlotName counts as an empty string, leaving "_Dev", and a function given by
    // its full path is reported under its short name.
    EXPECT_EQ(Lines[2],
              R"({"call":"LauncherChannelLibrary.GetChannelSaveSlotName","outputs":{"ReturnValue":"_Dev"}})");
}

TEST(LauncherEndToEndTest, ContentFileRunsItsLinesInOrder)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // Of the four lines, the comment and the blank one are skipped and the spaces around the last
    // are trimmed, which leaves two calls in file order.
    Install.Write("content.txt", "# channel questions\n\nLauncherChannelLibrary.IsProduction\n"
                                 "  LauncherChannelLibrary.GetChannelName  \n");
    const FProcessResult Result = Install.Run({"--content", (Install.Root / "content.txt").string()});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(SplitLines(Result.Stdout),
              (std::vector<std::string>{"Window title: Morvanta",
                                        "LauncherChannelLibrary.IsProduction ReturnValue=true",
                                        "LauncherChannelLibrary.GetChannelName ReturnValue=Prod"}));
}

TEST(LauncherEndToEndTest, ListShowsTheRegistry)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const FProcessResult Result = Install.Run({"--list", "--json"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_NE(Result.Stdout.find(R"("package":"/Script/Vellamor")"), std::string::npos);
    EXPECT_NE(Result.Stdout.find(R"("name":"LauncherChannelLibrary")"), std::string::npos);
    // The registry is one JSON value on the first line, so the text is cut at the first newline
    // before parsing.
    const FJsonValue Registry = ParseJsonLine(Result.Stdout.substr(0, Result.Stdout.find('\n')));
    EXPECT_NE(Member(Registry, "packages"), nullptr);
    const FProcessResult Plain = Install.Run({"--list"});
    EXPECT_NE(Plain.Stdout.find("  class LauncherChannelLibrary : /Script/Engine.BlueprintFunctionLibrary"),
              std::string::npos)
        << Plain.Stdout;
}

// One command line that must be refused, with the text its error message has to contain.
struct FBadCommandLine
{
    std::vector<std::string> Args;
    const char* Names;
};

TEST(LauncherEndToEndTest, BadCommandLinesExitWithStatusTwoBeforeAnyCall)
{
    // The cases cover unknown names, malformed values, bad options and options that exclude each
    // other. In the one that ends with "Broken", the first call is valid, so its empty stdout
    // shows that the calls are checked together before the first one runs.
    const FBadCommandLine Cases[] = {
        {{"--call", "NoSuchLibrary.GetChannelName"}, "NoSuchLibrary"},
        {{"--call", "LauncherChannelLibrary.NoSuchFunction"}, "NoSuchFunction"},
        {{"--call", "LauncherChannelLibrary.GetChannelSaveSlotName Missing=1"}, "Missing"},
        {{"--call", "LauncherChannelLibrary.GetChannelSaveSlotName BaseSlotName=\"open"}, "BaseSlotName"},
        {{"--call", "LauncherChannelLibrary.GetChannelSaveSlotName ReturnValue=x"}, "ReturnValue"},
        {{"--call", "LauncherChannelLibrary.GetChannelSaveSlotName BaseSlotName=[\"open"}, "BaseSlotName"},
        {{"--call", "LauncherChannelLibrary.GetChannelName", "--call", "Broken"}, "Broken"},
        {{"--call", "LauncherChannelLibrary"}, "LauncherChannelLibrary"},
        {{"--wait", "soon"}, "soon"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--content", "/nonexistent/content.txt"}, "/nonexistent/content.txt"},
        {{"--list", "--call", "LauncherChannelLibrary.GetChannelName"}, "--list"},
        // Control characters of the command line are shown escaped, never sent to the terminal as is.
        {{"--call", "Bad\x1b[31mLibrary.X"}, "'Bad\\x1B[31mLibrary'"},
    };
    // One installation serves all the cases, and EXPECT lets the loop go on after a failure, so a
    // single run reports each bad case.
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    for (const FBadCommandLine& Case : Cases)
    {
        const FProcessResult Result = Install.Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, 2) << Case.Names;
        EXPECT_NE(Result.Stderr.find(Case.Names), std::string::npos) << Result.Stderr;
        // Even the window title must be absent, so the refusal comes before the launcher prints
        // anything to stdout.
        EXPECT_EQ(Result.Stdout, "") << Case.Names;
    }
}
