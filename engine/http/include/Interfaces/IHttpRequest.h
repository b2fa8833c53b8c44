#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Interfaces/IHttpResponse.h"
#include "Templates/SharedPointer.h"

class IHttpRequest;
using FHttpRequestPtr = TSharedPtr<IHttpRequest>;

// Runs once per started request, on the game thread. bConnectedSuccessfully is true exactly when a whole
// HTTP answer (any status) arrived, and Response is then set; otherwise Response is null.
DECLARE_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr /*Request*/,
                             FHttpResponsePtr /*Response*/, bool /*bConnectedSuccessfully*/);

namespace EHttpRequestStatus
{
enum Type
{
    NotStarted,
    Processing,
    // Completed without a whole answer (see IHttpRequest for what counts).
    Failed,
    // Completed with an answer of any status.
    Succeeded,
};
} // namespace EHttpRequestStatus

// One HTTP request, made by FHttpModule::CreateRequest. Use it from the game thread.
//
// How a request behaves once ProcessRequest has started it:
// - Only "http" and "https" URLs are sent, and redirects are followed only to those schemes. The URL is
//   used as given; one that is empty, has no scheme or host, holds a NUL character, or names another
//   scheme ("ftp:", "file:", ...) is not sent and completes as not connected.
// - Redirects: up to 5 are followed; the final answer's status is what the response carries. A redirect
//   to a scheme other than http/https, or a sixth redirect, ends the request as not connected. A 3xx
//   answer that names no new location (304, for instance) is delivered as it is.
// - Time-outs: connecting (DNS, TCP and TLS set-up) may take at most 10 s; the whole request, redirects
//   and body included, at most 30 s unless SetTimeout says otherwise. Running out of either is not
//   connected.
// - A body larger than 64 MiB ends the request as not connected.
// - An answer whose status arrived but whose body was cut short (connection lost, time-out) is not
//   connected: a response is only ever handed over whole.
// - TLS peers and host names are verified against the system's certificate store.
// - The usual proxy variables (http_proxy, https_proxy, no_proxy, ...) apply.
// - Verbs: empty or "GET" sends a GET, "HEAD" asks for the head only, "POST" sends an empty body, any
//   other token is sent as it is. A verb that is not an HTTP token (white space, control characters, ...)
//   completes as not connected.
class IHttpRequest
{
public:
    virtual ~IHttpRequest() = default;

    virtual FString GetURL() const = 0;
    // "GET" until SetVerb is called.
    virtual FString GetVerb() const = 0;
    virtual void SetURL(const FString& URL) = 0;
    virtual void SetVerb(const FString& Verb) = 0;
    // Overall time-out in seconds for the next ProcessRequest. A value that is not above zero restores
    // the default of 30 s; values above one day are taken as one day.
    virtual void SetTimeout(float InTimeoutSecs) = 0;
    virtual float GetTimeout() const = 0;

    virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;

    // Hands the request to the module and returns at once; the module keeps the request alive until it
    // completes, so the caller may drop its reference. Every start completes exactly once, on a later
    // game-thread tick of the module, never inside this call - a URL or verb that cannot be sent
    // included. Returns false when the request could not be sent (it still completes, as not connected).
    // Returns false and starts nothing when the request is already in flight or its module has been
    // shut down; such a call never completes.
    virtual bool ProcessRequest() = 0;

    virtual EHttpRequestStatus::Type GetStatus() const = 0;
    // The answer of the last completed run; null before any, while a new run is in flight, and when the
    // run did not connect.
    virtual FHttpResponsePtr GetResponse() const = 0;
};
