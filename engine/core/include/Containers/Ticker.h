#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// A ticker delegate answers whether it wants to keep ticking.
using FTickerDelegate = TDelegate<bool(float)>;

class FTSTickerHandle
{
public:
    bool IsValid() const { return Id != 0; }
    bool operator==(const FTSTickerHandle&) const = default;

private:
    friend class FTSTicker;
    uint64 Id = 0;
};

// Per-frame callbacks on the game thread, ticked by the engine loop. Other threads never tick it; they
// post work for the game thread through their own queues and call WakeGameThread so that the loop
// does not sleep through it.
class FTSTicker
{
public:
    static FTSTicker& GetCoreTicker();

    // Delay is the seconds between calls (0: every frame).
    FTSTickerHandle AddTicker(FTickerDelegate Delegate, float Delay = 0.f);
    void RemoveTicker(FTSTickerHandle Handle);
    void Tick(float DeltaTime);

    // Ends the game thread's current wait, if any (callable from any thread).
    static void WakeGameThread();
    // Sleeps the game thread for up to MaxSeconds, or until WakeGameThread is called.
    static void WaitForWork(double MaxSeconds);

private:
    struct FElement
    {
        FTSTickerHandle Handle;
        FTickerDelegate Delegate;
        float Delay = 0.f;
        double FireTime = 0.0;
    };
    TArray<FElement> Elements;
    double CurrentTime = 0.0;
    uint64 NextId = 1;
};
