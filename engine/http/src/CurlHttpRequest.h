#pragma once

#include "HttpResult.h"
#include "HttpTransferPlan.h"
#include "Interfaces/IHttpRequest.h"

#include <memory>

class FHttpManager;

// The module's request. Its state belongs to the game thread; the worker only ever sees the transfer
// plan made from it.
class FCurlHttpRequest final : public IHttpRequest, public std::enable_shared_from_this<FCurlHttpRequest>
{
public:
    explicit FCurlHttpRequest(TWeakPtr<FHttpManager> InManager);

    FString GetURL() const override { return URL; }
    FString GetVerb() const override { return Verb; }
    void SetURL(const FString& InURL) override { URL = InURL; }
    void SetVerb(const FString& InVerb) override { Verb = InVerb; }
    void SetTimeout(float InTimeoutSecs) override { Timeout = SanitizeHttpTimeout(InTimeoutSecs); }
    float GetTimeout() const override { return Timeout; }
    FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }
    bool ProcessRequest() override;
    EHttpRequestStatus::Type GetStatus() const override { return Status; }
    FHttpResponsePtr GetResponse() const override { return Response; }

    // Called by the manager on the game thread, once per start.
    void Complete(FHttpResult&& Result);
    // Called when the module shuts down with the request in flight: it ends without its delegate.
    void Abandon() { Status = EHttpRequestStatus::Failed; }

private:
    TWeakPtr<FHttpManager> Manager;
    FString URL;
    FString Verb = TEXT("GET");
    float Timeout = DefaultHttpTimeoutSeconds;
    FHttpRequestCompleteDelegate CompleteDelegate;
    EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
    FHttpResponsePtr Response;
};
