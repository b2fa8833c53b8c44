/*
 * Runs the staged launcher as a process of its own, has it call library functions named on its
 * command line, and checks what it prints. Each test sets up an installation, passes --list or
 * --call arguments and compares standard output line by line. With --call, one line comes before
 * the results, so the first call's result is at index 1 and the others follow in the order of the
 * calls. Reports of expired keys come after all results, when their timers fire.
 */
#include "TestSupport/LauncherRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>

namespace fs = std::filesystem;

namespace
{
// A nonzero exit code is recorded as a failure with the launcher's error text, but the lines are
// still returned, since EXPECT does not leave the function. Tests that index the result therefore
// assert the number of lines first.
std::vector<std::string> RunCalls(const FInstalledLauncher& Install, std::vector<std::string> Args)
{
    const FProcessResult Result = Install.Run(Args);
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    return SplitLines(Result.Stdout);
}
} // namespace

TEST(CypherelEndToEndTest, ListShowsThePackageWithItsSignatureStructureAndClass)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const std::vector<std::string> Lines = RunCalls(Install, {"--list"});
    // Other packages may be listed before this one, so the block is sought by its heading and
    // compared from there.
    const auto Start = std::find(Lines.begin(), Lines.end(), "package /Script/Cypherel");
    ASSERT_NE(Start, Lines.end());
    const std::vector<std::string> Expected = {
        "package /Script/Cypherel",
        "  delegate OnKeysExpired__DelegateSignature [FUNC_Public|FUNC_Delegate|FUNC_HasOutParms]",
        "    ExpiredKeys: TArray<FString> "
        "[CPF_ConstParm|CPF_Parm|CPF_OutParm|CPF_ReferenceParm|CPF_NativeAccessSpecifierPublic]",
        "  struct TimedKey",
        "    Key: FString [CPF_BlueprintVisible|CPF_BlueprintReadOnly|CPF_NativeAccessSpecifierPublic]",
        "    ExpirationTime: float "
        "[CPF_BlueprintVisible|CPF_BlueprintReadOnly|CPF_NativeAccessSpecifierPublic]",
        "  class CypherelBPLibrary : /Script/Engine.BlueprintFunctionLibrary "
        "[CLASS_MatchedSerializers|CLASS_Native|CLASS_RequiredAPI]",
        "    function DecryptLink [FUNC_Final|FUNC_Native|FUNC_Static|FUNC_Public|FUNC_BlueprintCallable]",
    };
    // The next check builds a range of 8 lines from Start; this one stops the test if the output
    // ends sooner, as the range would then run past the end.
    ASSERT_GE(Lines.end() - Start, static_cast<std::ptrdiff_t>(Expected.size()));
    EXPECT_EQ(std::vector<std::string>(Start, Start + static_cast<std::ptrdiff_t>(Expected.size())),
              Expected);
    std::vector<std::string> Functions;
    // Stops at the next package heading, so that functions of a later package are not collected.
    for (auto It = Start + 1; It != Lines.end() && It->rfind("package ", 0) != 0; ++It)
    {
        if (It->rfind("    function ", 0) == 0)
        {
            // The prefix is 13 characters long, and the name runs from there to the next space:
            // for "    function DecryptLink [" the space is at 24, which leaves 11 characters.
            Functions.push_back(It->substr(13, It->find(' ', 13) - 13));
        }
    }
    EXPECT_EQ(Functions, (std::vector<std::string>{"DecryptLink", "EncryptLink", "GenerateAccessKeys",
                                                   "GenerateTimedKeys", "IsFileInUse"}));
}

TEST(CypherelEndToEndTest, LinksRoundTripAndAccessKeysPrintAsAList)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // The scrambled text goes in without its closing "=", and the key " +298" has the same low
    // byte as 42, since 298 = 256 + 42. Both must still give the link back.
    const std::vector<std::string> Lines = RunCalls(
        Install,
        {"--call", "CypherelBPLibrary.EncryptLink Link=https://patch.morvanta.example/client/ Key=42",
         "--call",
         "CypherelBPLibrary.DecryptLink EncryptedLink=Ql5eWlkQBQVaS15JQgRHRVhcS0ReSwRPUktHWkZPBUlGQ09EXgU "
         "Key=\" +298\"",
         "--call", "CypherelBPLibrary.DecryptLink EncryptedLink=\"not base64\"", "--call",
         "CypherelBPLibrary.GenerateAccessKeys NumberOfKeys=2"});
    ASSERT_EQ(Lines.size(), 5u);
    EXPECT_EQ(
        Lines[1],
        "CypherelBPLibrary.EncryptLink ReturnValue=Ql5eWlkQBQVaS15JQgRHRVhcS0ReSwRPUktHWkZPBUlGQ09EXgU=");
    EXPECT_EQ(Lines[2], "CypherelBPLibrary.DecryptLink ReturnValue=https://patch.morvanta.example/client/");
    EXPECT_EQ(Lines[3], "CypherelBPLibrary.DecryptLink ReturnValue=");
    // The keys are random, so their shape is all that can be compared.
    EXPECT_TRUE(std::regex_match(
        Lines[4],
        std::regex(R"(CypherelBPLibrary\.GenerateAccessKeys ReturnValue=\["[0-9A-F]{8}-[0-9A-F]{4}-)"
                   R"([0-9A-F]{2}","[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{2}"\])")))
        << Lines[4];
}

TEST(CypherelEndToEndTest, TimedKeysPrintAtOnceAndTheirExpiryArrivesLater)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const auto Started = std::chrono::steady_clock::now();
    // The three expiries are set to 0.4, 0.2 and 0.1 seconds, the reverse of the order of the
    // calls, and --wait lets the launcher stay up to 20 seconds for them.
    const FProcessResult Result =
        Install.Run({"--json", "--wait", "20", "--call",
                     "CypherelBPLibrary.GenerateTimedKeys NumberOfKeys=2 ExpirationTime=0.4", "--call",
                     "CypherelBPLibrary.GenerateTimedKeys NumberOfKeys=1 ExpirationTime=0.2 "
                     "OnKeysExpiredCallback=unbound",
                     "--call", "CypherelBPLibrary.GenerateTimedKeys NumberOfKeys=0 ExpirationTime=0.1"});
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    ASSERT_EQ(Lines.size(), 6u) << Result.Stdout;
    // Group 1 takes in the whole list with its brackets, so that the text printed for the first
    // call can be compared with the text of its expiry event.
    const std::regex Outputs(R"(\{"call":"CypherelBPLibrary\.GenerateTimedKeys","outputs":\{"GeneratedKeys":)"
                             R"((\[("KEY-[0-9]+-[0-9A-F]{32}",?)*\])\}\})");
    std::smatch First;
    ASSERT_TRUE(std::regex_match(Lines[1], First, Outputs)) << Lines[1];
    // Numbering starts at 0, so the second of two keys carries the 1.
    EXPECT_NE(First[1].str().find("\"KEY-1-"), std::string::npos);
    ASSERT_TRUE(std::regex_match(Lines[2], Outputs)) << Lines[2];
    EXPECT_EQ(Lines[3], R"({"call":"CypherelBPLibrary.GenerateTimedKeys","outputs":{"GeneratedKeys":[]}})");
    // The empty list expires first; the unbound callback reports nothing; the launcher waits for the last.
    const std::string Event = R"({"event":"OnKeysExpiredCallback","signature":"OnKeysExpired",)"
                              R"("call":"CypherelBPLibrary.GenerateTimedKeys","params":{"ExpiredKeys":)";
    EXPECT_EQ(Lines[4], Event + "[]}}");
    EXPECT_EQ(Lines[5], Event + First[1].str() + "}}");
    // Staying well under the 20 seconds shows that the launcher leaves after the last report
    // instead of sitting out the limit.
    EXPECT_LT(Seconds, 15.0);
}

TEST(CypherelEndToEndTest, TheWaitLimitEndsTheRunBeforeALateExpiry)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    // The key would expire after 60 seconds but the wait ends after 0.2, so the leading line and
    // the call's result are all there is. RunCalls also expects exit code 0: reaching the limit is
    // no error.
    const std::vector<std::string> Lines =
        RunCalls(Install, {"--wait", "0.2", "--call",
                           "CypherelBPLibrary.GenerateTimedKeys NumberOfKeys=1 ExpirationTime=60"});
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[1].rfind("CypherelBPLibrary.GenerateTimedKeys GeneratedKeys=[\"KEY-0-", 0), 0u)
        << Lines[1];
}

TEST(CypherelEndToEndTest, FileInUseAnswersForPathsFromTheExecutablesFolder)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    Install.Write("free.bin", "data");
    Install.Write("locked.bin", "data");
    // A file without write permission counts as in use, which gives a "true" case without a second
    // process holding the file.
    fs::permissions(Install.Root / "locked.bin", fs::perms::owner_read);
    // Relative paths start three levels below the installation's root, so ../../../free.bin is the
    // file written above.
    const std::vector<std::string> Lines =
        RunCalls(Install, {"--call", "CypherelBPLibrary.IsFileInUse FilePath=../../../free.bin", "--call",
                           "CypherelBPLibrary.IsFileInUse FilePath=../../../locked.bin", "--call",
                           "CypherelBPLibrary.IsFileInUse FilePath=../../../missing.bin", "--call",
                           "CypherelBPLibrary.IsFileInUse FilePath=../../../Engine"});
    EXPECT_EQ(Lines, (std::vector<std::string>{"Window title: Morvanta",
                                               "CypherelBPLibrary.IsFileInUse ReturnValue=false",
                                               "CypherelBPLibrary.IsFileInUse ReturnValue=true",
                                               "CypherelBPLibrary.IsFileInUse ReturnValue=false",
                                               "CypherelBPLibrary.IsFileInUse ReturnValue=false"}));
    // Asking about a missing file must not create it.
    EXPECT_FALSE(fs::exists(Install.Root / "missing.bin"));
}
