/*
 * Drives timer managers by hand with chosen time steps and records which delegates ran and in what
 * order. Each test has its own manager and no real clock is involved, so the results depend only
 * on the steps passed to Tick.
 */
#include "Engine/TimerManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The lambda holds Fired by reference, so the vector must outlive every tick that can still run
// the delegate.
FTimerDelegate Recorder(std::vector<int>& Fired, int Id)
{
    return FTimerDelegate::CreateLambda([&Fired, Id] { Fired.push_back(Id); });
}
} // namespace

TEST(FTimerManagerTest, OneShotFiresOnceAfterItsRateThenGoes)
{
    FTimerManager Timers;
    std::vector<int> Fired;
    FTimerHandle Handle;
    // A negative first delay falls back to the rate, so the timer is due at 0.5: not yet at 0.3,
    // but at 0.6.
    Timers.SetTimer(Handle, Recorder(Fired, 1), 0.5f, false, -1.f);
    EXPECT_TRUE(Timers.IsTimerActive(Handle));
    Timers.Tick(0.3f);
    EXPECT_TRUE(Fired.empty());
    Timers.Tick(0.3f);
    EXPECT_EQ(Fired, std::vector<int>{1});
    EXPECT_FALSE(Timers.IsTimerActive(Handle));
    EXPECT_EQ(Timers.GetNumTimers(), 0);
    Timers.Tick(10.f);
    EXPECT_EQ(Fired, std::vector<int>{1});
}

TEST(FTimerManagerTest, RatesNotAboveZeroSetNothingAndInvalidateTheHandle)
{
    // NaN compares false with everything, so it would slip past a check written as Rate <= 0.
    const float Rates[] = {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::infinity()};
    for (float Rate : Rates)
    {
        FTimerManager Timers;
        std::vector<int> Fired;
        FTimerHandle Handle;
        Timers.SetTimer(Handle, Recorder(Fired, 1), 1.f, false);
        // The handle still names the 1 s timer, which SetTimer clears before it looks at the new
        // rate; hence neither 1 nor 2 may fire.
        Timers.SetTimer(Handle, Recorder(Fired, 2), Rate, false);
        EXPECT_FALSE(Handle.IsValid());
        EXPECT_EQ(Timers.GetNumTimers(), 0) << Rate;
        Timers.Tick(100.f);
        EXPECT_TRUE(Fired.empty()) << Rate;
    }
}

TEST(FTimerManagerTest, TwoTimersEachFireOnceInExpiryOrder)
{
    FTimerManager Timers;
    std::vector<int> Fired;
    FTimerHandle First, Second;
    Timers.SetTimer(First, Recorder(Fired, 1), 2.f, false);
    Timers.SetTimer(Second, Recorder(Fired, 2), 1.f, false);
    EXPECT_NE(First, Second);
    // Both timers are due in this one tick. The one due at 1 runs before the one due at 2,
    // although it was set later.
    Timers.Tick(5.f);
    EXPECT_EQ(Fired, (std::vector<int>{2, 1}));
    Timers.Tick(5.f);
    EXPECT_EQ(Fired.size(), 2u);
}

TEST(FTimerManagerTest, LoopingTimerUsesFirstDelayThenRate)
{
    FTimerManager Timers;
    std::vector<int> Fired;
    FTimerHandle Handle;
    // Due at 0.25 and then every 1 s: the tick to 0.3 fires it and moves it to 1.25, 0.8 is too
    // early, and 1.3 fires it again.
    Timers.SetTimer(Handle, Recorder(Fired, 1), 1.f, true, 0.25f);
    Timers.Tick(0.3f);
    EXPECT_EQ(Fired.size(), 1u);
    Timers.Tick(0.5f);
    EXPECT_EQ(Fired.size(), 1u);
    Timers.Tick(0.5f);
    EXPECT_EQ(Fired.size(), 2u);
    Timers.ClearTimer(Handle);
    Timers.Tick(5.f);
    EXPECT_EQ(Fired.size(), 2u);
}

TEST(FTimerManagerTest, DelegateMaySetANewTimer)
{
    FTimerManager Timers;
    std::vector<int> Fired;
    FTimerHandle Handle;
    Timers.SetTimer(Handle,
                    FTimerDelegate::CreateLambda(
                        [&]
                        {
                            Fired.push_back(1);
                            FTimerHandle Next;
                            // Time stands at 1 here, so the new timer expires at 2 and waits for
                            // the second tick. It does not need its local handle to stay around.
                            Timers.SetTimer(Next, Recorder(Fired, 2), 1.f, false);
                        }),
                    1.f, false);
    Timers.Tick(1.f);
    EXPECT_EQ(Fired, std::vector<int>{1});
    Timers.Tick(1.f);
    EXPECT_EQ(Fired, (std::vector<int>{1, 2}));
}

TEST(FTimerManagerTest, PayloadIsReleasedOnceTheOneShotHasFired)
{
    FTimerManager Timers;
    auto Payload = std::make_shared<int>(7);
    std::weak_ptr<int> Watch = Payload;
    FTimerHandle Handle;
    Timers.SetTimer(Handle, FTimerDelegate::CreateLambda([Payload] {}), 1.f, false);
    // The copy in the timer's delegate is now the only owner, so Watch expires exactly when that
    // delegate is destroyed.
    Payload.reset();
    EXPECT_FALSE(Watch.expired());
    Timers.Tick(2.f);
    EXPECT_TRUE(Watch.expired());
}
