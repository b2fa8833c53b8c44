/*
 * Starts a request by handing its transfer plan to the manager, and later turns the result into a
 * response, a status and a delegate call. Status stays Processing in between, which blocks a
 * second start.
 */
#include "CurlHttpRequest.h"

#include "CurlHttpResponse.h"
#include "HttpManager.h"

#include <utility>

FCurlHttpRequest::FCurlHttpRequest(TWeakPtr<FHttpManager> InManager) : Manager(std::move(InManager)) {}

bool FCurlHttpRequest::ProcessRequest()
{
    if (Status == EHttpRequestStatus::Processing)
    {
        return false;
    }
    const TSharedPtr<FHttpManager> Owner = Manager.Pin();
    if (!Owner.IsValid())
    {
        return false;
    }
    Status = EHttpRequestStatus::Processing;
    Response.Reset();
    std::optional<FHttpTransferPlan> Plan = MakeHttpTransferPlan(URL, Verb, Timeout);
    // Read before Plan is moved away. A request without a plan is still handed over, so that it
    // completes later as not connected.
    const bool bSent = Plan.has_value();
    Owner->Start(shared_from_this(), std::move(Plan));
    return bSent;
}

void FCurlHttpRequest::Complete(FHttpResult&& Result)
{
    const bool bConnected = Result.bConnected;
    if (bConnected)
    {
        Response = MakeShared<FCurlHttpResponse>(URL, std::move(Result));
    }
    // Set before the delegate runs, so that the delegate may start this request again.
    Status = bConnected ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed;
    // A copy, so that the delegate may rebind or unbind itself while it runs.
    const FHttpRequestCompleteDelegate Delegate = CompleteDelegate;
    Delegate.ExecuteIfBound(shared_from_this(), Response, bConnected);
}
