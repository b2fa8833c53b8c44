/*
 * Drives the core ticker from the calling thread until a condition holds or time runs out, pausing
 * between ticks for at most a hundredth of a second.
 */
#include "TestSupport/GameThread.h"

#include "Containers/Ticker.h"
#include "HttpModule.h"

bool TickUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit)
{
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Done() && std::chrono::steady_clock::now() < Deadline)
    {
        FTSTicker::GetCoreTicker().Tick(0.01f);
        FTSTicker::WaitForWork(0.01);
    }
    // Asked once more, so a condition fulfilled by the last tick still counts after the deadline.
    return Done();
}

void TickFor(std::chrono::milliseconds Duration)
{
    // The condition stays false, so the whole duration is spent ticking.
    TickUntil([] { return false; }, Duration);
}

bool TickUntilNoRequestPending()
{
    return TickUntil([] { return FHttpModule::Get().GetPendingRequestCount() == 0; });
}
