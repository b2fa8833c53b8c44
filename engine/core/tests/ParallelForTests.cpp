/*
 * Checks that a parallel loop runs its body exactly once per index and that a small one stays on
 * the calling thread.
 */
#include "Async/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ParallelForTest, CallsTheBodyOnceForEveryIndexWhateverTheCount)
{
    // Includes an empty range, where no call may happen, and counts just below, at and above 256.
    for (const int32 Num : {0, 1, 255, 256, 257, 10'000})
    {
        SCOPED_TRACE(Num);
        // Atomic because bodies may run on several threads at once.
        std::vector<std::atomic<int>> Calls(static_cast<size_t>(Num));
        ParallelFor(Num, [&](int32 Index) { ++Calls[static_cast<size_t>(Index)]; });
        for (int32 Index = 0; Index < Num; ++Index)
        {
            ASSERT_EQ(Calls[static_cast<size_t>(Index)], 1) << Index;
        }
    }
}

TEST(ParallelForTest, ASmallCountRunsOnTheCallingThread)
{
    const std::thread::id Caller = std::this_thread::get_id();
    bool bElsewhere = false;
    ParallelFor(100, [&](int32) { bElsewhere |= std::this_thread::get_id() != Caller; });
    EXPECT_FALSE(bElsewhere);
}
