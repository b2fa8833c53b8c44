#include "Engine/TimerManager.h"

#include <limits>

int32 FTimerManager::FindTimer(FTimerHandle Handle) const
{
    for (int32 Index = 0; Index < Timers.Num(); ++Index)
    {
        if (Timers[Index].Handle == Handle)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate,
                             bool bLoop, float FirstDelay)
{
    if (InOutHandle.IsValid())
    {
        ClearTimer(InOutHandle);
    }
    // Written so that a NaN rate sets nothing as well.
    if (!(Rate > 0.f))
    {
        InOutHandle.Invalidate();
        return;
    }
    FTimerData Timer;
    Timer.Handle.Handle = NextHandle++;
    Timer.Delegate = Delegate;
    Timer.Rate = Rate;
    Timer.bLoop = bLoop;
    Timer.ExpireTime = InternalTime + (FirstDelay >= 0.f ? FirstDelay : Rate);
    Timer.Order = Timer.Handle.Handle;
    InOutHandle = Timer.Handle;
    Timers.Add(std::move(Timer));
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
    const int32 Index = FindTimer(InOutHandle);
    if (Index != INDEX_NONE)
    {
        Timers.RemoveAt(Index);
    }
    InOutHandle.Invalidate();
}

bool FTimerManager::IsTimerActive(FTimerHandle Handle) const
{
    return Handle.IsValid() && FindTimer(Handle) != INDEX_NONE;
}

void FTimerManager::Tick(float DeltaTime)
{
    InternalTime += DeltaTime;
    // Fire the earliest due timer until none is due; a delegate may set or clear timers meanwhile.
    // Each timer fires at most once per tick, so a looping timer with a tiny rate cannot stall a frame.
    TArray<FTimerHandle> FiredThisTick;
    for (;;)
    {
        int32 Due = INDEX_NONE;
        for (int32 Index = 0; Index < Timers.Num(); ++Index)
        {
            const FTimerData& Timer = Timers[Index];
            if (Timer.ExpireTime <= InternalTime && !FiredThisTick.Contains(Timer.Handle) &&
                (Due == INDEX_NONE || Timer.ExpireTime < Timers[Due].ExpireTime ||
                 (Timer.ExpireTime == Timers[Due].ExpireTime && Timer.Order < Timers[Due].Order)))
            {
                Due = Index;
            }
        }
        if (Due == INDEX_NONE)
        {
            return;
        }
        FiredThisTick.Add(Timers[Due].Handle);
        if (Timers[Due].bLoop)
        {
            Timers[Due].ExpireTime += Timers[Due].Rate;
            const FTimerDelegate Delegate = Timers[Due].Delegate;
            Delegate.ExecuteIfBound();
        }
        else
        {
            // Removed before it runs, so the timer is gone even if the delegate sets new ones; the
            // delegate (and its payload) is destroyed once it has run.
            const FTimerDelegate Delegate = std::move(Timers[Due].Delegate);
            Timers.RemoveAt(Due);
            Delegate.ExecuteIfBound();
        }
    }
}
