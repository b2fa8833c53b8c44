/*
 * Tests that the key generator returns numbered keys at once and later reports the same list
 * through a callback, driven by a timer in the current world. Each test runs its checks through
 * both routes, the direct call and the reflected one. The fixture supplies a started engine, and
 * receivers write what they hear into a log that the test owns. Time moves only through Tick, so a
 * test generates keys, ticks past the delay, then reads the log and the count of pending timers.
 */
#include "CypherelBPLibrary.h"
#include "CypherelTestReceiver.h"
#include "Engine/GameEngine.h"
#include "Engine/World.h"
#include "TestSupport/TestText.h"
#include "UObject/ReflectedCall.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <regex>
#include <set>

namespace
{
using FGenerateTimedKeys = std::function<void(int32, float, TArray<FString>&, FOnKeysExpired)>;

// One way to call the operation. The std::function lets a plain function pointer and the reflected
// caller share one signature, so the test bodies need no branches.
struct FRoute
{
    const char* Name;
    FGenerateTimedKeys Generate;
};

// Content reaches the operation through reflection; the direct call is the same operation.
const FRoute Routes[] = {
    {"direct", &UCypherelBPLibrary::GenerateTimedKeys},
    {"reflected", CallReflected<&UCypherelBPLibrary::GenerateTimedKeys>},
};

// A running game engine whose world is the current one; time passes only as the test ticks it.
class TimedKeysTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedUObjects(); }

    void SetUp() override
    {
        // Only a raw pointer refers to the engine, so it is rooted to survive the garbage
        // collections that tests run midway.
        Engine = NewObject<UGameEngine>();
        Engine->AddToRoot();
        GEngine = Engine;
        Engine->Init();
        Engine->Start();
    }

    // The engine shuts down while GEngine still points to it. The roots are dropped before the
    // collection, which could not free the objects otherwise.
    void TearDown() override
    {
        Engine->PreExit();
        GEngine = nullptr;
        Engine->RemoveFromRoot();
        for (const TWeakObjectPtr<UKeysReceiver>& Receiver : Receivers)
        {
            if (Receiver.IsValid())
            {
                Receiver->RemoveFromRoot();
            }
        }
        CollectGarbage();
    }

    // The receiver stays rooted until TearDown while Log is usually a local of a loop pass. Timers
    // that report to it must therefore have fired before that pass ends.
    UKeysReceiver* NewReceiver(FKeysLog& Log)
    {
        UKeysReceiver* Receiver = NewObject<UKeysReceiver>();
        Receiver->AddToRoot();
        Receiver->Log = &Log;
        Receivers.emplace_back(Receiver);
        return Receiver;
    }

    void Tick(float Seconds) { Engine->Tick(Seconds); }
    // Reads through GWorld, so it must not be called while a test has set that to null.
    int32 PendingTimers() const { return GWorld->GetTimerManager().GetNumTimers(); }

    UGameEngine* Engine = nullptr;
    // Weak, because a test may destroy its receiver itself; TearDown then finds the entry invalid
    // and skips it.
    std::vector<TWeakObjectPtr<UKeysReceiver>> Receivers;
};

// "KEY-<index>-<32 upper-case hexadecimal digits>"; the index, or -1 for another shape.
int32 IndexOf(const FString& Key)
{
    // The index allows no leading zeros: "KEY-0-" and "KEY-11-" can match, "KEY-01-" gives -1.
    static const std::regex Shape("KEY-(0|[1-9][0-9]*)-[0-9A-F]{32}");
    std::smatch Match;
    const std::string Text = Utf8(Key);
    return std::regex_match(Text, Match, Shape) ? std::stoi(Match[1].str()) : -1;
}

TEST_F(TimedKeysTest, KeysAreNumberedFromZeroInEveryCall)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        // Shared by the three calls of a route, so a repeat between calls shows up as well as one
        // within a call.
        std::set<std::string> Guids;
        for (const int32 Count : {3, 12, 1})
        {
            TArray<FString> Keys;
            Route.Generate(Count, 0.f, Keys, FOnKeysExpired());
            ASSERT_EQ(Keys.Num(), Count);
            for (int32 Index = 0; Index < Count; ++Index)
            {
                EXPECT_EQ(IndexOf(Keys[Index]), Index) << Utf8(Keys[Index]);
                Guids.insert(Utf8(Keys[Index].Right(32)));
            }
            if (Count == 12)
            {
                // 4 characters for "KEY-", 2 for the index, 1 dash and 32 digits make 39; a
                // one-digit index gives 38.
                EXPECT_EQ(Keys[10].Len(), 39);
                EXPECT_EQ(Keys[11].Left(7), FString(TEXT("KEY-11-")));
            }
            else
            {
                EXPECT_EQ(Keys[0].Len(), 38);
            }
        }
        // 3 + 12 + 1 keys; the set drops duplicates, so any repeated value would leave fewer than
        // 16.
        EXPECT_EQ(Guids.size(), 16u);
    }
}

TEST_F(TimedKeysTest, GeneratedKeysHoldsOnlyTheNewKeys)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        // Starts with more entries than the call asks for, so both appending and leaving a tail
        // behind would change the count.
        TArray<FString> Keys = {FString(TEXT("old")), FString(TEXT("older")), FString(TEXT("oldest"))};
        Route.Generate(2, 0.f, Keys, FOnKeysExpired());
        ASSERT_EQ(Keys.Num(), 2);
        EXPECT_EQ(IndexOf(Keys[0]), 0);
        EXPECT_EQ(IndexOf(Keys[1]), 1);
        Route.Generate(0, 0.f, Keys, FOnKeysExpired());
        EXPECT_TRUE(Keys.IsEmpty());
        Route.Generate(-5, 0.f, Keys, FOnKeysExpired());
        EXPECT_TRUE(Keys.IsEmpty());
    }
}

TEST_F(TimedKeysTest, CallbackHearsTheListOnceWhenTheTimeHasPassed)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        FKeysLog Log;
        TArray<FString> Keys;
        Route.Generate(3, 2.f, Keys, NewReceiver(Log)->MakeCallback());
        const TArray<FString> Returned = Keys;
        // The content's later changes to its list are not what the callback hears.
        Keys[0] = FString(TEXT("changed"));
        Keys.Add(FString(TEXT("added")));
        EXPECT_EQ(PendingTimers(), 1);

        // 1.0 + 0.9 = 1.9 s stays short of the 2 s delay; the next 0.2 s brings it to 2.1 s.
        Tick(1.f);
        Tick(0.9f);
        EXPECT_TRUE(Log.Reports.empty());
        Tick(0.2f);
        ASSERT_EQ(Log.Reports.size(), 1u);
        EXPECT_EQ(Log.Reports[0], Returned);
        EXPECT_EQ(PendingTimers(), 0);
        // Long enough for a repeating 2 s timer to report again.
        Tick(10.f);
        EXPECT_EQ(Log.Reports.size(), 1u);
    }
}

TEST_F(TimedKeysTest, TwoCallsSetTwoTimersEachWithItsOwnList)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        FKeysLog Log;
        UKeysReceiver* Receiver = NewReceiver(Log);
        TArray<FString> Slow;
        TArray<FString> Fast;
        // The slower call comes first, so reports in call order would fail. After 1.5 s only the 1
        // s timer is due; after 3.5 s both are.
        Route.Generate(2, 3.f, Slow, Receiver->MakeCallback());
        Route.Generate(1, 1.f, Fast, Receiver->MakeCallback());
        EXPECT_EQ(PendingTimers(), 2);
        Tick(1.5f);
        ASSERT_EQ(Log.Reports.size(), 1u);
        EXPECT_EQ(Log.Reports[0], Fast);
        Tick(2.f);
        ASSERT_EQ(Log.Reports.size(), 2u);
        EXPECT_EQ(Log.Reports[1], Slow);
    }
}

TEST_F(TimedKeysTest, NoKeysStillReportAnEmptyListOnce)
{
    for (const FRoute& Route : Routes)
    {
        for (const int32 Count : {0, -3})
        {
            SCOPED_TRACE(std::string(Route.Name) + " " + std::to_string(Count));
            FKeysLog Log;
            TArray<FString> Keys;
            Route.Generate(Count, 0.5f, Keys, NewReceiver(Log)->MakeCallback());
            EXPECT_TRUE(Keys.IsEmpty());
            Tick(1.f);
            ASSERT_EQ(Log.Reports.size(), 1u);
            EXPECT_TRUE(Log.Reports[0].IsEmpty());
        }
    }
}

TEST_F(TimedKeysTest, ATimeThatIsNotAboveZeroSetsNoTimer)
{
    // NaN compares false with everything, so it fails "above zero" but would slip past a check for
    // "zero or less".
    const float Times[] = {0.f, -0.f, -1.f, std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::infinity()};
    for (const FRoute& Route : Routes)
    {
        for (const float Time : Times)
        {
            SCOPED_TRACE(std::string(Route.Name) + " " + std::to_string(Time));
            FKeysLog Log;
            TArray<FString> Keys;
            Route.Generate(2, Time, Keys, NewReceiver(Log)->MakeCallback());
            EXPECT_EQ(Keys.Num(), 2);
            EXPECT_EQ(PendingTimers(), 0);
            Tick(1000.f);
            EXPECT_TRUE(Log.Reports.empty());
        }
    }
}

TEST_F(TimedKeysTest, ACallbackWhoseObjectIsGoneIsNotCalled)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        FKeysLog Log;
        UKeysReceiver* Receiver = NewReceiver(Log);
        TArray<FString> Keys;
        Route.Generate(2, 1.f, Keys, Receiver->MakeCallback());
        const TWeakObjectPtr<UKeysReceiver> Weak(Receiver);
        // The timer's copy of the callback must not keep the object alive.
        Receiver->RemoveFromRoot();
        Receiver->MarkAsGarbage();
        CollectGarbage();
        // Without this the empty log would prove nothing, as the receiver could still be there to
        // hear the call.
        ASSERT_FALSE(Weak.IsValid());
        Tick(2.f);
        EXPECT_TRUE(Log.Reports.empty());
        EXPECT_EQ(PendingTimers(), 0);
    }
}

TEST_F(TimedKeysTest, AnUnboundCallbackOnlyUsesUpItsTimer)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        FKeysLog Log;
        FOnKeysExpired NoSuchFunction;
        // Here an object is bound but the function name is meant to match nothing, while the first
        // call below passes a delegate with nothing bound at all.
        NoSuchFunction.BindUFunction(NewReceiver(Log), FString(TEXT("NoSuchHandler")));
        TArray<FString> Keys;
        Route.Generate(1, 1.f, Keys, FOnKeysExpired());
        Route.Generate(1, 1.f, Keys, NoSuchFunction);
        EXPECT_EQ(PendingTimers(), 2);
        Tick(2.f);
        EXPECT_EQ(PendingTimers(), 0);
        EXPECT_TRUE(Log.Reports.empty());
    }
}

TEST_F(TimedKeysTest, WithoutACurrentWorldKeysComeBackAndNoTimerIsSet)
{
    // Kept so that its timers can be counted while GWorld is null. The loop uses EXPECT only: a
    // failing ASSERT would return early and leave GWorld null for TearDown.
    UWorld* World = GWorld;
    GWorld = nullptr;
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        FKeysLog Log;
        TArray<FString> Keys;
        Route.Generate(2, 1.f, Keys, NewReceiver(Log)->MakeCallback());
        EXPECT_EQ(Keys.Num(), 2);
        EXPECT_EQ(World->GetTimerManager().GetNumTimers(), 0);
    }
    GWorld = World;
    Tick(5.f);
}
} // namespace
