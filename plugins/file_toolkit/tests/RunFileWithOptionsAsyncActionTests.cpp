/*
 * Checks the asynchronous run-file action from creation to its completion report. RunAsContent
 * takes the path content takes: factory, binding, then activation, in that order, because the
 * result is broadcast before Activate returns. Some tests start a real probe program and read back
 * the arguments and process id it recorded. Others install a recording shell backend, so that the
 * number of shell calls can be checked and nothing real is opened.
 */
#include "CairnboxTestSupport.h"
#include "RunFileWithOptionsAsyncAction.h"
#include "TestSupport/RecordingShellBackend.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
class RunFileWithOptionsAsyncActionTest : public CairnboxProcessTest
{
protected:
    // Factory, binding and activation, all as content does them; returns what the handler heard.
    std::vector<std::pair<bool, FString>> RunAsContent(const FString& File, const FString& Arguments,
                                                       bool bAdmin)
    {
        URunFileWithOptionsAsyncAction* Action =
            CallReflected<&URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync>(File, Arguments, bAdmin);
        // A fatal gtest assertion can't be used in a function that returns a value, so the failure
        // is added by hand. The empty list then also differs from what each caller expects.
        if (Action == nullptr)
        {
            ADD_FAILURE() << "no action";
            return {};
        }
        // The listener has to be bound before activation; by the time Activate returns, Heard is
        // complete and can be returned without waiting.
        UCairnboxTestListener* Listener = Listen(Action);
        CallReflected<&UBlueprintAsyncActionBase::Activate>(Action);
        return Listener->Heard;
    }
};

using FHeard = std::vector<std::pair<bool, FString>>;
} // namespace

TEST_F(RunFileWithOptionsAsyncActionTest, FactoryMakesANewTransientActionHoldingItsInputs)
{
    URunFileWithOptionsAsyncAction* First =
        CallReflected<&URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync>(Text("a b.exe"),
                                                                                Text("-x \"y\""), true);
    // Fatal, because the checks below dereference the pointer.
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->GetOuter(), GetTransientPackage());
    // Only the prefix is compared: the rest of the name differs from one action to the next, as
    // the second action shows.
    EXPECT_TRUE(First->GetName().StartsWith(FString(TEXT("RunFileWithOptionsAsyncAction_"))));
    EXPECT_EQ(First->InFilePath, Text("a b.exe"));
    EXPECT_EQ(First->InArguments, Text("-x \"y\""));
    EXPECT_TRUE(First->InWithAdminRights);
    // The action is not in the root set, so garbage collection is free to take it once nothing
    // else refers to it.
    EXPECT_FALSE(First->IsRooted());
    EXPECT_FALSE(First->Completed.IsBound());

    // A direct call with an empty path still gives an object: the factory does not look at the
    // file. A bad path is reported only on activation.
    URunFileWithOptionsAsyncAction* Second =
        URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(FString(), FString(), false);
    EXPECT_NE(Second, First);
    EXPECT_NE(Second->GetName(), First->GetName());
    EXPECT_TRUE(Second->InFilePath.IsEmpty());
    EXPECT_FALSE(Second->InWithAdminRights);
}

TEST_F(RunFileWithOptionsAsyncActionTest, MissingFileIsReportedWithoutAskingTheShell)
{
    FRecordingShellBackend Shell;
    const FScopedShellBackend Scope(Shell);
    const std::string Missing = Temp.Root() + "/missing.exe";
    // The folder exists but is not a file, so it counts as missing. For the empty path the
    // expected message simply ends after the colon and space.
    const std::string Cases[] = {Missing, Folder, "", "relative/missing"};
    for (const std::string& Path : Cases)
    {
        SCOPED_TRACE("'" + Path + "'");
        // Comparing the whole list also proves that the handler was called exactly once.
        EXPECT_EQ(RunAsContent(Text(Path), Text("x"), false),
                  (FHeard{{false, Text("The file does not exist: " + Path)}}));
    }
    // One recorder serves all four paths, so zero here means that none of them got as far as the
    // shell.
    EXPECT_EQ(Shell.Calls.Num(), 0);
}

TEST_F(RunFileWithOptionsAsyncActionTest, StartedFileIsReportedWithThePathAsPassed)
{
    // The relative path below resolves only from this directory. The message repeats it as passed,
    // while the started process sees Program as its first argument.
    const FScopedCurrentDirectory InTemp(Temp.Root());
    EXPECT_EQ(RunAsContent(Text("app dir/my program"), Text("--go \"a b\""), false),
              (FHeard{{true, Text("File started: app dir/my program")}}));
    const std::optional<FProbeRecord> Record = StartedRecord(Program);
    // Fatal, because reading an empty optional on the next line would be undefined behaviour.
    ASSERT_TRUE(Record.has_value());
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Program, "--go", "a b"}));
}

TEST_F(RunFileWithOptionsAsyncActionTest, ShellFailureIsReportedWithoutThePath)
{
    // Elevation without pkexec fails for real; a shell that answers FALSE stands for a declined prompt.
    {
        // With only a bare directory on PATH, pkexec can't be found. The block keeps the changed
        // PATH away from the second half of the test.
        const FScopedEnv Path("PATH", Temp.MakeDir("no tools"));
        EXPECT_EQ(RunAsContent(Text(Program), FString(), true),
                  (FHeard{{false, Text("The file failed to run.")}}));
    }
    FRecordingShellBackend Shell;
    Shell.Result = FALSE;
    const FScopedShellBackend Scope(Shell);
    EXPECT_EQ(RunAsContent(Text(Program), FString(), true),
              (FHeard{{false, Text("The file failed to run.")}}));
    // The recorder was installed after the first failure, so the single call belongs to the second
    // activation.
    EXPECT_EQ(Shell.Calls.Num(), 1);
    // Covers both halves: neither the missing helper nor the refusing shell let the program run.
    EXPECT_FALSE(ProbeRecordExists(Program));
}

TEST_F(RunFileWithOptionsAsyncActionTest, WithoutHandlersTheFileStillStarts)
{
    // Nothing is bound to Completed here, so the probe's own record is the only evidence of the
    // start.
    URunFileWithOptionsAsyncAction* Action =
        URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(Text(Program), Text("alone"), false);
    CallReflected<&UBlueprintAsyncActionBase::Activate>(Action);
    const std::optional<FProbeRecord> Record = StartedRecord(Program);
    ASSERT_TRUE(Record.has_value());
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{Program, "alone"}));
}

TEST_F(RunFileWithOptionsAsyncActionTest, EachActivationStartsAndReportsAgain)
{
    URunFileWithOptionsAsyncAction* Action =
        URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(Text(Program), FString(), false);
    // One listener hears both rounds and its list grows: one entry after round 1, two after round
    // 2.
    UCairnboxTestListener* Listener = Listen(Action);
    std::vector<int> Pids;
    for (int Round = 1; Round <= 2; ++Round)
    {
        CallReflected<&UBlueprintAsyncActionBase::Activate>(Action);
        // Heard before this activation returned.
        ASSERT_EQ(Listener->Heard.size(), static_cast<size_t>(Round));
        EXPECT_EQ(Listener->Heard.back(), std::make_pair(true, Text("File started: " + Program)));
        // Reading the record before the next activation ties each process id to its own round.
        const std::optional<FProbeRecord> Record = StartedRecord(Program);
        ASSERT_TRUE(Record.has_value());
        Pids.push_back(Record->Pid);
    }
    // Different process ids show that two processes were started, not one start reported twice.
    EXPECT_NE(Pids[0], Pids[1]);
    EXPECT_EQ(Action->InFilePath, Text(Program));
}

TEST_F(RunFileWithOptionsAsyncActionTest, HandlerBoundAfterActivationHearsNothing)
{
    FRecordingShellBackend Shell;
    const FScopedShellBackend Scope(Shell);
    URunFileWithOptionsAsyncAction* Action =
        URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(Text(Document), FString(), false);
    UCairnboxTestListener* Early = Listen(Action);
    CallReflected<&UBlueprintAsyncActionBase::Activate>(Action);
    // The broadcast is already over, and a result is not replayed to handlers that bind later.
    UCairnboxTestListener* Late = Listen(Action);
    EXPECT_EQ(Early->Heard.size(), 1u);
    EXPECT_TRUE(Late->Heard.empty());
    // Binding the second listener did not start the file again.
    EXPECT_EQ(Shell.Calls.Num(), 1);
}

TEST_F(RunFileWithOptionsAsyncActionTest, NothingKeepsAnActivatedActionAlive)
{
    FRecordingShellBackend Shell;
    const FScopedShellBackend Scope(Shell);
    URunFileWithOptionsAsyncAction* Action =
        URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(Text(Document), FString(), false);
    // The listener stays bound, so the test also shows that a bound handler does not keep the
    // action alive.
    Listen(Action);
    CallReflected<&UBlueprintAsyncActionBase::Activate>(Action);
    // A weak pointer doesn't count as a reference and can be asked after the object is gone. The
    // raw Action pointer must not be used after the collection below.
    const TWeakObjectPtr<URunFileWithOptionsAsyncAction> Weak(Action);
    // The collector does not see raw pointers in local variables, so Action does not hold the
    // object.
    CollectGarbage();
    EXPECT_FALSE(Weak.IsValid());
}
