#pragma once

#include "Containers/Array.h"
#include "Delegates/Delegate.h"

using FTimerDelegate = TDelegate<void()>;

class FTimerHandle
{
public:
    bool IsValid() const { return Handle != 0; }
    void Invalidate() { Handle = 0; }
    bool operator==(const FTimerHandle&) const = default;

private:
    friend class FTimerManager;
    uint64 Handle = 0;
};

// Timers of a world or game instance, fired on the game thread as the engine loop ticks it. Time
// here is the sum of the ticks' delta times.
class FTimerManager
{
public:
    // Sets (or, for a valid handle, replaces) a timer that fires Rate seconds apart; the first time
    // after FirstDelay seconds, or after Rate when FirstDelay is negative. A rate that is not above 0
    // (a NaN included) sets nothing, clears the handle's timer and invalidates the handle.
    void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate, bool bLoop,
                  float FirstDelay = -1.f);
    void ClearTimer(FTimerHandle& InOutHandle);
    bool IsTimerActive(FTimerHandle Handle) const;
    int32 GetNumTimers() const { return Timers.Num(); }

    // Fires every timer that is due, earliest first. A one-shot timer is removed, with its delegate,
    // once it has fired.
    void Tick(float DeltaTime);
    double GetTime() const { return InternalTime; }

private:
    struct FTimerData
    {
        FTimerHandle Handle;
        FTimerDelegate Delegate;
        double Rate = 0.0;
        double ExpireTime = 0.0;
        bool bLoop = false;
        uint64 Order = 0;
    };
    int32 FindTimer(FTimerHandle Handle) const;

    TArray<FTimerData> Timers;
    double InternalTime = 0.0;
    uint64 NextHandle = 1;
};
