#pragma once

#include "Containers/String.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Misc/DateTime.h"
#include "PingwellDelegates.h"

// The connectivity check offered to the launcher's content.
class UPingwellBPLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_UCLASS(UPingwellBPLibrary, UBlueprintFunctionLibrary)
public:
    // Sends an HTTP GET to URL, exactly as given, and returns at once. When the request ends, Callback
    // hears (true, milliseconds) if the answer came with status 200, else (false, 0). The callback keeps
    // only a weak reference to its object: if the object is gone by then, or the callback names no
    // function it has, the result is dropped. Game thread.
    static void CheckInternetConnection(const FString& URL, const FInternetConnectionCallback& Callback);

private:
    // Left on each request as its completion delegate, with that check's callback and start time.
    static void OnCheckInternetConnectionComplete(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                                  bool bConnectedSuccessfully,
                                                  FInternetConnectionCallback Callback, FDateTime StartTime);
};
