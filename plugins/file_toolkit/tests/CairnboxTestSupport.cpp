/*
 * Prepares one process test at a time and checks it on the way out. SetUp lays down a probe
 * program, a document and a folder, Listen makes a handler object for an action, and StartedRecord
 * waits for the probe to end before handing back its record. TearDown unroots the listeners, then
 * makes its two leak checks.
 */
#include "CairnboxTestSupport.h"

#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "Windows/WindowsShell.h"

IMPLEMENT_UCLASS(UCairnboxTestListener, "/Script/CairnboxTest", CLASS_Native)
{
    REFLECT_FUNCTION(OnCompleted, FUNC_None, TEXT("Success"), TEXT("Message"));
}

void CairnboxProcessTest::SetUp()
{
    AppDir = Temp.MakeDir("app dir");
    Program = CopyProbe(AppDir, "my program");
    Document = Utf8(Temp.Write("read me.txt", "a document\n", 0644));
    Folder = Temp.MakeDir("a folder");
}

void CairnboxProcessTest::TearDown()
{
    for (UCairnboxTestListener* Listener : Listeners)
    {
        Listener->RemoveFromRoot();
    }
    EXPECT_EQ(GetOpenShellProcessHandleCount(), 0);
    EXPECT_TRUE(ZombieChildren().empty());
}

UCairnboxTestListener* CairnboxProcessTest::Listen(URunFileWithOptionsAsyncAction* Action)
{
    UCairnboxTestListener* Listener = NewObject<UCairnboxTestListener>();
    // Listeners holds raw pointers that the garbage collector does not see, so the root set keeps
    // this object alive.
    Listener->AddToRoot();
    Listeners.push_back(Listener);
    FScriptDelegate Handler;
    Handler.BindUFunction(Listener, FString(TEXT("OnCompleted")));
    Action->Completed.Add(Handler);
    return Listener;
}

std::optional<FProbeRecord> CairnboxProcessTest::StartedRecord(const std::string& ProbePath)
{
    std::optional<FProbeRecord> Record = WaitForProbeRecord(ProbePath);
    if (Record)
    {
        WaitUntilEnded(Record->Pid);
        RemoveProbeRecord(ProbePath);
    }
    else
    {
        ADD_FAILURE() << "nothing started at " << ProbePath;
    }
    return Record;
}
