/*
 * Runs delegates on a clock that advances by the DeltaTime given to Tick, so delays count ticked
 * time, not wall time. Handles, not indices, identify tickers between calls. Separately,
 * WakeGameThread cuts a WaitForWork short through a flag both touch under WakeMutex.
 */
#include "Containers/Ticker.h"

namespace
{
std::mutex WakeMutex;
std::condition_variable WakeCondition;
bool bWakeRequested = false;
} // namespace

FTSTicker& FTSTicker::GetCoreTicker()
{
    static FTSTicker Ticker;
    return Ticker;
}

FTSTickerHandle FTSTicker::AddTicker(FTickerDelegate Delegate, float Delay)
{
    FElement Element;
    Element.Handle.Id = NextId++;
    Element.Delegate = std::move(Delegate);
    Element.Delay = Delay;
    Element.FireTime = CurrentTime + Delay;
    Elements.Add(std::move(Element));
    return Elements.Last().Handle;
}

void FTSTicker::RemoveTicker(FTSTickerHandle Handle)
{
    for (int32 Index = 0; Index < Elements.Num(); ++Index)
    {
        if (Elements[Index].Handle == Handle)
        {
            Elements.RemoveAt(Index);
            return;
        }
    }
}

void FTSTicker::Tick(float DeltaTime)
{
    CurrentTime += DeltaTime;
    // Tickers may add or remove tickers while they run, so walk a snapshot of the handles.
    TArray<FTSTickerHandle> Due;
    for (const FElement& Element : Elements)
    {
        if (Element.FireTime <= CurrentTime)
        {
            Due.Add(Element.Handle);
        }
    }
    for (const FTSTickerHandle& Handle : Due)
    {
        for (int32 Index = 0; Index < Elements.Num(); ++Index)
        {
            if (Elements[Index].Handle == Handle)
            {
                // A copy, because the delegate may add or remove tickers while it runs and so move
                // or destroy the stored one.
                const FTickerDelegate Delegate = Elements[Index].Delegate;
                // Counted from now, not from the missed due time: with Delay 1, due at 5 and run
                // at 5.4, it is next due at 6.4.
                Elements[Index].FireTime = CurrentTime + Elements[Index].Delay;
                if (!Delegate.Execute(DeltaTime))
                {
                    RemoveTicker(Handle);
                }
                break;
            }
        }
    }
}

void FTSTicker::WakeGameThread()
{
    {
        std::lock_guard<std::mutex> Lock(WakeMutex);
        bWakeRequested = true;
    }
    WakeCondition.notify_all();
}

void FTSTicker::WaitForWork(double MaxSeconds)
{
    std::unique_lock<std::mutex> Lock(WakeMutex);
    // The flag remembers a wake sent before this wait began, and testing it filters out spurious
    // wakeups.
    WakeCondition.wait_for(Lock, std::chrono::duration<double>(MaxSeconds), [] { return bWakeRequested; });
    bWakeRequested = false;
}
