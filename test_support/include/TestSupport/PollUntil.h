#pragma once

// The one wait of the helpers that watch a child or a file appear: a condition polled every few
// milliseconds, for at most ten seconds, so a stuck child fails its test instead of hanging the run.

#include <chrono>
#include <thread>

// True once Done() holds; false when it still does not after the wait limit.
template <class FDone>
bool PollUntil(FDone&& Done)
{
    constexpr auto WaitLimit = std::chrono::seconds(10);
    constexpr auto PollStep = std::chrono::milliseconds(5);
    const auto Deadline = std::chrono::steady_clock::now() + WaitLimit;
    while (!Done())
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(PollStep);
    }
    return true;
}
