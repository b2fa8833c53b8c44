#pragma once

// The object a test's callback is bound to. Its reports go to a log that the test owns, so that a test
// can still look at the log after the receiver has been destroyed.

#include "Containers/String.h"
#include "PingwellDelegates.h"
#include "UObject/Object.h"

#include <thread>
#include <vector>

struct FPingReport
{
    bool bIsOnline = false;
    float Latency = -1.0f;
    std::thread::id Thread;
};

struct FPingLog
{
    std::vector<FPingReport> Reports;
};

class UPingReceiver : public UObject
{
    DECLARE_UCLASS(UPingReceiver, UObject)
public:
    void OnResult(bool bIsOnline, float Latency);

    // A callback bound to this receiver's OnResult.
    FInternetConnectionCallback MakeCallback();

    FPingLog* Log = nullptr;
};
