#pragma once

// The object an expiry callback is bound to. Its reports go to a log that the test owns, so that a test
// can still look at the log after the receiver has been destroyed.

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CypherelDelegates.h"
#include "UObject/Object.h"

#include <vector>

struct FKeysLog
{
    std::vector<TArray<FString>> Reports;
};

// Hears expiries through a reflected member function, as a blueprint handler does.
class UKeysReceiver : public UObject
{
    DECLARE_UCLASS(UKeysReceiver, UObject)
public:
    void OnKeysExpired(const TArray<FString>& ExpiredKeys);
    // A callback bound to this receiver's OnKeysExpired.
    FOnKeysExpired MakeCallback();

    FKeysLog* Log = nullptr;
};
