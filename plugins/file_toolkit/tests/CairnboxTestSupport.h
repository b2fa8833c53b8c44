#pragma once

#include "Containers/String.h"
#include "RunFileWithOptionsAsyncAction.h"
#include "TestSupport/ChildProcesses.h"
#include "TestSupport/ProbeRecord.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"
#include "UObject/Object.h"
#include "UObject/ReflectedCall.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Hears the action's Completed event through a reflected member function, as a blueprint handler does.
class UCairnboxTestListener : public UObject
{
    DECLARE_UCLASS(UCairnboxTestListener, UObject)
public:
    void OnCompleted(bool Success, const FString& Message) { Heard.emplace_back(Success, Message); }
    std::vector<std::pair<bool, FString>> Heard;
};

// Files to start, in a temporary folder whose name has a blank in it; checks after every test that no
// shell process handle is open and no child of this process was left a zombie.
class CairnboxProcessTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A listener bound to Action->Completed, rooted for the test's lifetime.
    UCairnboxTestListener* Listen(URunFileWithOptionsAsyncAction* Action);

    // The probe's record for a start expected to have happened; waits for the probe to end.
    std::optional<FProbeRecord> StartedRecord(const std::string& ProbePath);

    FTempFolder Temp{"cairnbox-test"};
    std::string AppDir;
    std::string Program;  // the probe, at "<temp>/app dir/my program"
    std::string Document; // a text file without execute bits
    std::string Folder;

private:
    std::vector<UCairnboxTestListener*> Listeners;
};
