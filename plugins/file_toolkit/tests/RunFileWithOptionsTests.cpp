/*
 * Checks the library's direct run-file call: how arguments are split, which paths are refused, how
 * the shell's answer becomes the result, and which helper programs are used. Tests that need to
 * see real arguments start copies of the probe and compare the recorded argument list. Tests about
 * refusal or the result install a recording backend instead, so that nothing is started.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxTestSupport.h"
#include "TestSupport/RecordingShellBackend.h"

#include <filesystem>

namespace
{
class RunFileWithOptionsTest : public CairnboxProcessTest
{
};

// One argument text and the words the program should receive from it, not counting the program's
// own path.
struct FSplitCase
{
    const char* Arguments;
    std::vector<std::string> Words;
};
} // namespace

TEST_F(RunFileWithOptionsTest, ProgramGetsItsArgumentsSplitAsWindowsSplitsThem)
{
    // Quotes group words and are dropped, but single quotes are ordinary characters. Before a
    // double quote, two backslashes make one: three and a quote give a backslash and a literal
    // quote, while two and a quote give a backslash and close the group. Inside quotes, a doubled
    // quote gives one quote, and a lone pair of quotes gives an empty word. The literal with
    // non-ASCII bytes is broken before its "e", which would otherwise be read as part of the
    // hexadecimal escape.
    const FSplitCase Cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a \"b c\"  d", {"a", "b c", "d"}},
        {"; rm -rf ~", {";", "rm", "-rf", "~"}},
        {"$(id) `id` | cat > out && echo $HOME",
         {"$(id)", "`id`", "|", "cat", ">", "out", "&&", "echo", "$HOME"}},
        {"'single quoted'", {"'single", "quoted'"}},
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        {"a\\\\\\\"b c\\d", {"a\\\"b", "c\\d"}},
        {"\"say \"\"hi\"\"\" \"\"", {"say \"hi\"", ""}},
        {"\"open to the end", {"open to the end"}},
        {"gr\xC3\xBC\xC3\x9F"
         "e\t\ttab",
         {"gr\xC3\xBC\xC3\x9F"
          "e",
          "tab"}},
    };
    for (const FSplitCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Arguments);
        ASSERT_TRUE(UCairnboxBPLibrary::RunFileWithOptions(Text(Program), Text(Case.Arguments), false));
        const std::optional<FProbeRecord> Record = StartedRecord(Program);
        ASSERT_TRUE(Record.has_value());
        // The first recorded argument is the program's path, so the empty text should leave a list
        // of just that one entry.
        std::vector<std::string> Expected{Program};
        Expected.insert(Expected.end(), Case.Words.begin(), Case.Words.end());
        EXPECT_EQ(Record->Argv, Expected);
    }
    // Nothing was interpreted: no redirection target appeared anywhere.
    EXPECT_FALSE(std::filesystem::exists(AppDir + "/out"));
    // A relative target could also have landed in the test's own current directory.
    EXPECT_FALSE(std::filesystem::exists(CurrentDirectory() + "/out"));
}

TEST_F(RunFileWithOptionsTest, ReflectedCallStartsARelativePathWithItsArguments)
{
    // Without this the relative path would not lead to Program, and the call would return false.
    const FScopedCurrentDirectory InTemp(Temp.Root());
    ASSERT_TRUE(CallReflected<&UCairnboxBPLibrary::RunFileWithOptions>(Text("app dir/my program"),
                                                                       Text("--channel \"Beta 2\""), false));
    const std::optional<FProbeRecord> Record = StartedRecord(Program);
    ASSERT_TRUE(Record.has_value());
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Program, "--channel", "Beta 2"}));
}

TEST_F(RunFileWithOptionsTest, NoFileMeansFalseWithoutAskingTheShell)
{
    FRecordingShellBackend Shell;
    const FScopedShellBackend Scope(Shell);
    const std::string Cases[] = {Folder, Temp.Root() + "/missing", ""};
    for (const std::string& Path : Cases)
    {
        // Asking for elevation makes no difference, because the file check comes before the shell
        // is asked. Three paths, two settings and two ways of calling make twelve refusals.
        for (const bool bAdmin : {false, true})
        {
            SCOPED_TRACE("'" + Path + "' admin " + std::to_string(bAdmin));
            EXPECT_FALSE(UCairnboxBPLibrary::RunFileWithOptions(Text(Path), Text("x"), bAdmin));
            EXPECT_FALSE(
                CallReflected<&UCairnboxBPLibrary::RunFileWithOptions>(Text(Path), Text("x"), bAdmin));
        }
    }
    EXPECT_EQ(Shell.Calls.Num(), 0);
}

TEST_F(RunFileWithOptionsTest, ResultIsWhatTheShellReports)
{
    FRecordingShellBackend Shell;
    const FScopedShellBackend Scope(Shell);
    for (const BOOL Answer : {TRUE, FALSE})
    {
        Shell.Result = Answer;
        // The shell answers with a BOOL, which is an integer type, so the comparison turns it into
        // the bool that the call returns.
        EXPECT_EQ(UCairnboxBPLibrary::RunFileWithOptions(Text(Document), FString(), false), Answer == TRUE);
    }
    // One call per answer: a FALSE from the shell does not lead to a second try.
    EXPECT_EQ(Shell.Calls.Num(), 2);
}

// Documents go to the desktop opener and elevation to pkexec; stand-ins for both (copies of the probe)
// on PATH show what each receives, and their absence is a shell failure.
TEST_F(RunFileWithOptionsTest, DocumentsAndElevationGoThroughTheirHelpers)
{
    const std::string Tools = Temp.MakeDir("tools");
    const std::string NoTools = Temp.MakeDir("no tools");
    // The returned path serves twice, to find the copy's record and as the first argument expected
    // in it.
    const std::string Opener = CopyProbe(Tools, "xdg-open");
    const std::string Elevator = CopyProbe(Tools, "pkexec");
    {
        // PATH holds nothing but the copies, so the desktop's real opener and pkexec can't be
        // picked up.
        const FScopedEnv Path("PATH", Tools);
        // Arguments are dropped for a document: the opener receives the document's path and
        // nothing else.
        ASSERT_TRUE(UCairnboxBPLibrary::RunFileWithOptions(Text(Document), Text("ignored"), false));
        std::optional<FProbeRecord> Record = StartedRecord(Opener);
        ASSERT_TRUE(Record.has_value());
        EXPECT_EQ(Record->Argv, (std::vector<std::string>{Opener, Document}));

        // Elevation puts the program's path first among the helper's arguments, followed by the
        // words split as usual.
        ASSERT_TRUE(UCairnboxBPLibrary::RunFileWithOptions(Text(Program), Text("a \"b c\""), true));
        Record = StartedRecord(Elevator);
        ASSERT_TRUE(Record.has_value());
        EXPECT_EQ(Record->Argv, (std::vector<std::string>{Elevator, Program, "a", "b c"}));
    }
    // From here to the end of the test neither helper can be found.
    const FScopedEnv Path("PATH", NoTools);
    EXPECT_FALSE(UCairnboxBPLibrary::RunFileWithOptions(Text(Document), FString(), false));
    EXPECT_FALSE(UCairnboxBPLibrary::RunFileWithOptions(Text(Program), FString(), true));
    // Also covers the elevated start above: the pkexec copy records its arguments and does not run
    // Program.
    EXPECT_FALSE(ProbeRecordExists(Program));
}
