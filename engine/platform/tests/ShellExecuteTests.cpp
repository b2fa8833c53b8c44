/*
 * Runs ShellExecuteExW against real files and checks which program started, with which arguments,
 * and what the caller's record holds afterwards. Copies of the probe play the program, pkexec and
 * xdg-open, and PATH is pointed at folders that do or do not hold them, so no real helper is
 * needed. The usual path goes from MakeRecord through the call to the probe's record, then to the
 * end of the process and CloseHandle. The last test swaps in a recording backend instead, to see
 * the record as passed on.
 */
#include "Containers/StringConv.h"
#include "HAL/PlatformProcess.h"
#include "TestSupport/ChildProcesses.h"
#include "TestSupport/ProbeRecord.h"
#include "TestSupport/RecordingShellBackend.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"
#include "Windows/WindowsShell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
// The record as the launcher fills it: cleared, then the fields it sets. The texts stay the caller's.
SHELLEXECUTEINFOW MakeRecord(LPCWSTR File, LPCWSTR Parameters, LPCWSTR Verb = nullptr)
{
    SHELLEXECUTEINFOW Info;
    // Clearing first makes every field not set below null or zero, so hProcess stays null unless
    // the call fills it.
    std::memset(&Info, 0, sizeof Info);
    Info.cbSize = sizeof Info;
    // Asks for a process handle, which the caller then has to close.
    Info.fMask = SEE_MASK_NOCLOSEPROCESS;
    Info.lpVerb = Verb;
    Info.lpFile = File;
    Info.lpParameters = Parameters;
    Info.nShow = SW_SHOWNORMAL;
    return Info;
}

std::intptr_t InstanceCode(const SHELLEXECUTEINFOW& Info)
{
    // hInstApp has a pointer type but carries a number: above 32 means success, otherwise it is an
    // error code.
    return reinterpret_cast<std::intptr_t>(Info.hInstApp);
}

class ShellExecuteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Program lies in a folder with a blank in its name, so the tests that start it also cover
        // quoting of the path. Tools is filled by the tests that need helpers, while NoTools stays
        // empty.
        Program = CopyProbe(Temp.MakeDir("app dir"), "program");
        Document = Utf8(Temp.Write("readme.txt", "a document\n", 0644));
        Tools = Temp.MakeDir("tools");
        NoTools = Temp.MakeDir("empty");
    }

    void TearDown() override
    {
        // A test that forgets to close a handle fails here, rather than upsetting the handle
        // counts of a later one.
        EXPECT_EQ(GetOpenShellProcessHandleCount(), 0);
        EXPECT_TRUE(ZombieChildren().empty());
    }

    // Starts File with the default backend and returns what the probe at ProbePath recorded.
    std::optional<FProbeRecord> ExecuteAndRecord(const std::string& File, const std::string& Parameters,
                                                 const std::string& ProbePath, const TCHAR* Verb = nullptr)
    {
        // The same probe may have run before, and its old record would be taken for the new one.
        RemoveProbeRecord(ProbePath);
        // Info only stores pointers, so both texts need names that live until the call is over.
        const FString FileText = Text(File);
        const FString ParameterText = Text(Parameters);
        SHELLEXECUTEINFOW Info = MakeRecord(*FileText, *ParameterText, Verb);
        if (ShellExecuteExW(&Info) == FALSE)
        {
            ADD_FAILURE() << "ShellExecuteExW failed with " << InstanceCode(Info);
            return std::nullopt;
        }
        EXPECT_GT(InstanceCode(Info), 32);
        EXPECT_NE(Info.hProcess, nullptr);
        std::optional<FProbeRecord> Record = WaitForProbeRecord(ProbePath);
        if (Record)
        {
            // Asked while the handle is open, since a closed one gives 0. It ties the handle to
            // the very process that wrote the record.
            EXPECT_EQ(GetProcessId(Info.hProcess), static_cast<DWORD>(Record->Pid));
            WaitUntilEnded(Record->Pid);
        }
        EXPECT_EQ(CloseHandle(Info.hProcess), TRUE);
        return Record;
    }

    FTempFolder Temp{"platform-test"};
    std::string Program;
    std::string Document;
    std::string Tools;
    std::string NoTools;
};
} // namespace

TEST_F(ShellExecuteTest, PassesParametersAsAWindowsProgramSplitsThemWithoutAShell)
{
    struct FCase
    {
        std::string Parameters;
        std::vector<std::string> Arguments;
    };
    const FCase Cases[] = {
        {"", {}},
        {"; rm -rf ~", {";", "rm", "-rf", "~"}},
        {"$(id) `id` $HOME", {"$(id)", "`id`", "$HOME"}},
        {"a|b && c > out.txt", {"a|b", "&&", "c", ">", "out.txt"}},
        {"* ? [x]", {"*", "?", "[x]"}},
        {R"("C:\Program Files\Game" -windowed)", {R"(C:\Program Files\Game)", "-windowed"}},
        {R"(say "it's \"quoted\"" 'single')", {"say", R"(it's "quoted")", "'single'"}},
        {R"(a\\\\"b c" d\\ "e\\" f\)", {R"(a\\b c)", R"(d\\)", R"(e\)", R"(f\)"}},
        {R"("" "a""b")", {"", R"(a"b)"}},
        {"line\nbreak", {"line\nbreak"}},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \"\xe6\x97\xa5 \xe6\x9c\xac\"",
         {"Gr\xc3\xbc\xc3\x9f"
          "e",
          "\xe6\x97\xa5 \xe6\x9c\xac"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Parameters);
        const std::optional<FProbeRecord> Record = ExecuteAndRecord(Program, Case.Parameters, Program);
        ASSERT_TRUE(Record);
        // The program's own path comes first, ahead of the split parameters.
        std::vector<std::string> Expected{Program};
        Expected.insert(Expected.end(), Case.Arguments.begin(), Case.Arguments.end());
        EXPECT_EQ(Record->Argv, Expected);
    }
}

TEST_F(ShellExecuteTest, StartsDetachedInTheGivenDirectoryAndResolvesRelativeFiles)
{
    // The file is given relative to this folder, but the first argument below is expected as the
    // absolute path. With no lpDirectory the program also runs in this folder.
    FScopedCurrentDirectory InTemp(Temp.Root());
    const std::optional<FProbeRecord> Record =
        ExecuteAndRecord("app dir/program", "x", Program, TEXT("open"));
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Program, "x"}));
    EXPECT_EQ(Record->Cwd, Temp.Root());
    EXPECT_NE(Record->SessionId, getsid(0));
    EXPECT_EQ(Record->StdStreams[1], "/dev/null");
    EXPECT_EQ(Record->ExtraFds, "");

    const FString File = Text(Program);
    const FString Directory = Text(Tools);
    SHELLEXECUTEINFOW Info = MakeRecord(*File, TEXT(""));
    Info.lpDirectory = *Directory;
    Info.lpParameters = nullptr; // counts as empty
    // Without this, the record of the first start would satisfy the wait below.
    RemoveProbeRecord(Program);
    ASSERT_EQ(ShellExecuteExW(&Info), TRUE);
    const std::optional<FProbeRecord> InTools = WaitForProbeRecord(Program);
    ASSERT_TRUE(InTools);
    EXPECT_EQ(InTools->Cwd, Tools);
    EXPECT_EQ(InTools->Argv, std::vector<std::string>{Program});
    WaitUntilEnded(InTools->Pid);
    EXPECT_EQ(CloseHandle(Info.hProcess), TRUE);
}

TEST_F(ShellExecuteTest, ProcessHandleIsOnlyGivenWhenAskedForAndClosesOnce)
{
    const FString File = Text(Program);
    SHELLEXECUTEINFOW Info = MakeRecord(*File, TEXT(""));
    // Without the mask bit no handle may be created, so there is none to close and the count stays
    // at 0.
    Info.fMask = 0;
    ASSERT_EQ(ShellExecuteExW(&Info), TRUE);
    EXPECT_EQ(Info.hProcess, nullptr);
    EXPECT_EQ(GetOpenShellProcessHandleCount(), 0);
    // With no handle, the probe's record is the one source of the process id. If no record came,
    // value throws and the test fails.
    WaitUntilEnded(WaitForProbeRecord(Program).value().Pid);

    RemoveProbeRecord(Program);
    Info.fMask = SEE_MASK_NOCLOSEPROCESS;
    ASSERT_EQ(ShellExecuteExW(&Info), TRUE);
    ASSERT_NE(Info.hProcess, nullptr);
    EXPECT_EQ(GetOpenShellProcessHandleCount(), 1);
    WaitUntilEnded(WaitForProbeRecord(Program).value().Pid);
    EXPECT_EQ(CloseHandle(Info.hProcess), TRUE);
    // The first close took the entry out of the handle table, so the same value is now unknown:
    // closing fails and the id reads as 0.
    EXPECT_EQ(CloseHandle(Info.hProcess), FALSE);
    EXPECT_EQ(GetProcessId(Info.hProcess), 0u);
    EXPECT_EQ(CloseHandle(nullptr), FALSE);
    int NotAHandle = 0;
    // A valid address that was never handed out as a handle is refused too, because handles are
    // looked up before use.
    EXPECT_EQ(CloseHandle(&NotAHandle), FALSE);
}

TEST_F(ShellExecuteTest, RunAsStartsTheProgramThroughPkexecFoundOnPath)
{
    const std::string Pkexec = CopyProbe(Tools, "pkexec");
    // The search has to go past a folder without pkexec, a relative entry and an empty entry
    // before it reaches the one that holds it.
    FScopedEnv Path("PATH", NoTools + ":relative/dir::" + Tools);
    // The record is awaited at the pkexec copy, not at Program, because that copy is what gets
    // started.
    const std::optional<FProbeRecord> Record =
        ExecuteAndRecord(Program, R"(--flag "two words")", Pkexec, TEXT("runas"));
    ASSERT_TRUE(Record);
    // pkexec receives the program's absolute path as its first argument, then the parameters
    // already split, so "two words" stays one argument.
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Pkexec, Program, "--flag", "two words"}));
    EXPECT_FALSE(ProbeRecordExists(Program)) << "the program must only be reached through pkexec";
}

TEST_F(ShellExecuteTest, DocumentIsHandedToTheDesktopOpenerWithoutParameters)
{
    const std::string Opener = CopyProbe(Tools, "xdg-open");
    FScopedEnv Path("PATH", Tools);
    // Parameters are passed on purpose, to show below that the opener gets the document's path and
    // nothing else.
    const std::optional<FProbeRecord> Record = ExecuteAndRecord(Document, "ignored words", Opener);
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Opener, Document}));
}

TEST_F(ShellExecuteTest, ExecutableTextThatIsNoProgramIsOpenedAsADocument)
{
    // Files from Windows file systems and archives often carry an execute bit.
    const std::string Marked = Utf8(Temp.Write("notes.pdf", "%PDF-1.4 not a program\n", 0755));
    const std::string Opener = CopyProbe(Tools, "xdg-open");
    FScopedEnv Path("PATH", Tools);
    // The execute bit alone must not decide: this file cannot be run, so it takes the same way as
    // a plain document.
    const std::optional<FProbeRecord> Record = ExecuteAndRecord(Marked, "ignored words", Opener);
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Opener, Marked}));
}

TEST_F(ShellExecuteTest, TextWithoutAnExactUtf8FormStartsNothing)
{
    // "program?" exists; a lossy conversion of "program<U+D800>" would start it.
    const std::string Decoy = CopyProbe(Temp.Root(), "program?");
    const std::u16string Base = Text(Temp.Root() + "/program").Str();
    // A high surrogate without its partner has no UTF-8 form. A conversion that put a question
    // mark in its place would name the decoy.
    const FString Unpaired(Base + u'\xD800');
    SHELLEXECUTEINFOW Info = MakeRecord(*Unpaired, TEXT(""));
    EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
    // Here the file is the decoy, which does exist, so only the lone low surrogate in the argument
    // can make the call fail.
    const FString Program = Text(Decoy);
    const FString Argument(std::u16string(u"x") + u'\xDC00');
    Info = MakeRecord(*Program, *Argument);
    EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
    // CreateProc has to refuse the same text when called directly, not just through the shell
    // call.
    EXPECT_FALSE(
        FPlatformProcess::CreateProc(*Unpaired, TEXT(""), true, false, false, nullptr, 0, nullptr, nullptr)
            .IsValid());
    EXPECT_FALSE(ProbeRecordExists(Decoy));
}

TEST_F(ShellExecuteTest, FailsWhenNothingCanBeStarted)
{
    // Both helpers exist in Tools, so each case fails through its own file, verb or PATH and not
    // for want of a helper.
    CopyProbe(Tools, "pkexec");
    CopyProbe(Tools, "xdg-open");
    struct FCase
    {
        const char* What;
        std::string File;
        const TCHAR* Verb;
        std::string PathVariable;
        std::intptr_t Code;
    };
    // The code tells the cases apart: a program refused for lack of pkexec gives access denied, a
    // missing or empty name gives file not found, and a document or verb that nothing can handle
    // gives no association.
    const FCase Cases[] = {
        {"runas without pkexec on PATH", Program, TEXT("runas"), NoTools, SE_ERR_ACCESSDENIED},
        {"runas on a document", Document, TEXT("runas"), Tools, SE_ERR_NOASSOC},
        {"document without xdg-open on PATH", Document, nullptr, NoTools, SE_ERR_NOASSOC},
        {"missing file", Temp.Root() + "/missing", nullptr, Tools, SE_ERR_FNF},
        {"empty file name", "", nullptr, Tools, SE_ERR_FNF},
        {"verb that is not mapped", Program, TEXT("print"), Tools, SE_ERR_NOASSOC},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Lives for one round, so each case starts from the original PATH.
        FScopedEnv Path("PATH", Case.PathVariable);
        const FString File = Text(Case.File);
        SHELLEXECUTEINFOW Info = MakeRecord(*File, TEXT("arg"), Case.Verb);
        EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
        // The mask asks for a handle, but a failed start must leave none behind.
        EXPECT_EQ(Info.hProcess, nullptr);
        EXPECT_EQ(InstanceCode(Info), Case.Code);
    }
    // Checked after all cases: neither the program nor a helper may have run, even where the call
    // reported failure.
    EXPECT_FALSE(ProbeRecordExists(Program));
    EXPECT_FALSE(ProbeRecordExists(Tools + "/pkexec"));
    EXPECT_FALSE(ProbeRecordExists(Tools + "/xdg-open"));

    // Records that are not whole are refused before anything is looked at.
    EXPECT_EQ(ShellExecuteExW(nullptr), FALSE);
    const FString File = Text(Program);
    SHELLEXECUTEINFOW Info = MakeRecord(*File, TEXT(""));
    // Any size other than that of the structure is refused, even though the file could be started.
    Info.cbSize = 60;
    EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
    // Filled anew, so that the null file name is the one thing wrong with it.
    Info = MakeRecord(*File, TEXT(""));
    Info.lpFile = nullptr;
    EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
    EXPECT_FALSE(ProbeRecordExists(Program));
}

TEST_F(ShellExecuteTest, ScopedBackendReceivesTheRecordAsFilled)
{
    // Declared outside the block because the scope only keeps a pointer to it, and its calls are
    // read after the scope ends.
    FRecordingShellBackend Recorder;
    {
        FScopedShellBackend Scope(Recorder);
        // This text ends with the block, while the recorded call is checked afterwards, so the
        // recorder has to hold a copy.
        const FString File = Text(Program);
        SHELLEXECUTEINFOW Info = MakeRecord(*File, TEXT(""));
        EXPECT_EQ(ShellExecuteExW(&Info), TRUE);
        // From here the recorder reports failure, which ShellExecuteExW must pass on to its
        // caller.
        Recorder.Result = FALSE;
        Info = MakeRecord(*File, TEXT("a b"), TEXT("runas"));
        EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
    }
    // An assertion that stops the test, because the checks below index both calls.
    ASSERT_EQ(Recorder.Calls.Num(), 2);
    const FShellExecuteCall& Open = Recorder.Calls[0];
    // Pins the layout of the structure: 112 bytes with 8-byte pointers.
    EXPECT_EQ(Open.cbSize, 112u);
    EXPECT_EQ(Open.fMask, SEE_MASK_NOCLOSEPROCESS);
    // A null verb or directory is recorded as absent, whereas the empty parameters were given and
    // so are recorded as an empty text.
    EXPECT_FALSE(Open.Verb.has_value());
    EXPECT_EQ(Open.File, Text(Program));
    EXPECT_EQ(Open.Parameters, FString());
    EXPECT_FALSE(Open.Directory.has_value());
    EXPECT_EQ(Open.nShow, SW_SHOWNORMAL);
    EXPECT_EQ(Open.hProcess, nullptr);
    EXPECT_EQ(Recorder.Calls[1].Verb, FString(TEXT("runas")));
    EXPECT_EQ(Recorder.Calls[1].Parameters, FString(TEXT("a b")));
    EXPECT_FALSE(ProbeRecordExists(Program)) << "the recorder must start nothing";

    // Out of the scope the default backend is back: a missing file fails.
    const FString Missing = Text(Temp.Root() + "/missing");
    SHELLEXECUTEINFOW Info = MakeRecord(*Missing, TEXT(""));
    EXPECT_EQ(ShellExecuteExW(&Info), FALSE);
    // The count has not moved, so this call did not reach the recorder.
    EXPECT_EQ(Recorder.Calls.Num(), 2);
}
