#pragma once

// What the Cypherel tests share: the operations called as blueprint content calls them, and the object
// an expiry callback is bound to.

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CypherelDelegates.h"
#include "UObject/Object.h"

#include <string>
#include <vector>

FString Text(const std::string& Utf8);
std::string Utf8(const FString& Value);

// Through the reflected function and ProcessEvent on the class default object.
FString CallDecryptLink(const FString& EncryptedLink, const FString& Key);
FString CallEncryptLink(const FString& Link, const FString& Key);
TArray<FString> CallGenerateAccessKeys(int32 NumberOfKeys);
void CallGenerateTimedKeys(int32 NumberOfKeys, float ExpirationTime, TArray<FString>& GeneratedKeys,
                           const FOnKeysExpired& OnKeysExpiredCallback);
bool CallIsFileInUse(const FString& FilePath);

// The reports a receiver heard, kept by the test so that they outlive the receiver.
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
