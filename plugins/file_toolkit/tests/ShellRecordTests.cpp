/*
 * Checks that each way of starting a file hands the shell an identical record. The four entries
 * are wrapped in one function type, so a single test can run each of them against each of the four
 * cases, sixteen runs in all. Each run gets a new recording backend, makes exactly one shell call
 * and has its fields compared one by one.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxTestSupport.h"
#include "TestSupport/RecordingShellBackend.h"

#include <functional>

namespace
{
using FStart = std::function<void(const FString& File, const FString& Arguments, bool bAdmin)>;

// Start returns nothing because the entries report differently: the library call returns a bool,
// the action broadcasts its result. Only the recorded call matters here.
struct FEntry
{
    const char* Name;
    FStart Start;
};

// Every way content can reach the shell; all must hand it the same record.
const FEntry Entries[] = {
    {"RunFileWithOptions", [](const FString& File, const FString& Arguments, bool bAdmin)
     { UCairnboxBPLibrary::RunFileWithOptions(File, Arguments, bAdmin); }},
    {"reflected RunFileWithOptions", [](const FString& File, const FString& Arguments, bool bAdmin)
     { CallReflected<&UCairnboxBPLibrary::RunFileWithOptions>(File, Arguments, bAdmin); }},
    {"action", [](const FString& File, const FString& Arguments, bool bAdmin)
     { URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync(File, Arguments, bAdmin)->Activate(); }},
    {"reflected action",
     [](const FString& File, const FString& Arguments, bool bAdmin)
     {
         // The inner call makes the action and the outer one activates the object it returned.
         CallReflected<&UBlueprintAsyncActionBase::Activate>(
             CallReflected<&URunFileWithOptionsAsyncAction::RunFileWithOptionsAsync>(File, Arguments,
                                                                                     bAdmin));
     }},
};

struct FRecordCase
{
    const char* Arguments;
    bool bAdmin;
    // No value means that the record has no verb at all, which is not the same as an empty one.
    std::optional<FString> Verb;
};

class ShellRecordTest : public CairnboxProcessTest
{
};
} // namespace

TEST_F(ShellRecordTest, RecordIsClearedAndFilledTheSameWayByEveryEntry)
{
    const FRecordCase Cases[] = {
        {"", false, std::nullopt},
        {"", true, FString(TEXT("runas"))},
        {"-x \"two words\"", false, std::nullopt},
        {"; rm -rf ~", true, FString(TEXT("runas"))},
    };
    for (const FEntry& Entry : Entries)
    {
        for (const FRecordCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Entry.Name) + " '" + Case.Arguments + "' admin " +
                         std::to_string(Case.bAdmin));
            // A new recorder for each run means that Calls[0] can't be left over from an earlier
            // one.
            FRecordingShellBackend Shell;
            const FScopedShellBackend Scope(Shell);
            // The argument text must arrive unsplit, with its quotes: "-x" and the quoted words
            // stay one string in the record.
            Entry.Start(Text(Document), Text(Case.Arguments), Case.bAdmin);
            // Fatal, because the first element is read next.
            ASSERT_EQ(Shell.Calls.Num(), 1);
            const FShellExecuteCall& Call = Shell.Calls[0];
            // Written as a number instead of sizeof, so that a change in the structure's size
            // fails here.
            EXPECT_EQ(Call.cbSize, 112u);
            // This flag asks the shell to hand back a process handle in hProcess.
            EXPECT_EQ(Call.fMask, SEE_MASK_NOCLOSEPROCESS);
            EXPECT_EQ(Call.hwnd, nullptr);
            EXPECT_EQ(Call.Verb, Case.Verb);
            EXPECT_EQ(Call.File, Text(Document));
            // Never null, even when empty.
            EXPECT_EQ(Call.Parameters, Text(Case.Arguments));
            // Without a directory the shell uses the caller's current one.
            EXPECT_EQ(Call.Directory, std::nullopt);
            EXPECT_EQ(Call.nShow, SW_SHOWNORMAL);
            EXPECT_EQ(Call.hInstApp, nullptr);
            // The mask sets none of the flags that make the shell read this field or the class,
            // hot key and icon below, so they are expected to be cleared.
            EXPECT_EQ(Call.lpIDList, nullptr);
            EXPECT_EQ(Call.Class, std::nullopt);
            EXPECT_EQ(Call.hkeyClass, nullptr);
            EXPECT_EQ(Call.dwHotKey, 0u);
            EXPECT_EQ(Call.hIcon, nullptr);
            // The shell fills this field in, so null shows that it was cleared before the call.
            EXPECT_EQ(Call.hProcess, nullptr);
        }
    }
}
