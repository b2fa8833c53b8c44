#include "PingwellBPLibrary.h"

#include "HttpModule.h"

void UPingwellBPLibrary::CheckInternetConnection(const FString& URL,
                                                 const FInternetConnectionCallback& Callback)
{
    TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
    // The URL is the content's choice: what the HTTP module makes of it (or refuses) is reported through
    // the completion, as not online.
    Request->SetURL(URL);
    Request->SetVerb(TEXT("GET"));
    // Read only now, so that setting up the request does not count towards the latency.
    const FDateTime StartTime = FDateTime::Now();
    Request->OnProcessRequestComplete().BindStatic(&UPingwellBPLibrary::OnCheckInternetConnectionComplete,
                                                   Callback, StartTime);
    // A request that cannot be sent still completes, as not connected, so the result says nothing new.
    // The module keeps the request alive until then; this reference goes when the function returns.
    (void)Request->ProcessRequest();
}

void UPingwellBPLibrary::OnCheckInternetConnectionComplete(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                                           bool bConnectedSuccessfully,
                                                           FInternetConnectionCallback Callback,
                                                           FDateTime StartTime)
{
    (void)Request;
    bool bIsOnline = false;
    float Latency = 0.0f;
    if (bConnectedSuccessfully && Response.IsValid() && Response->GetResponseCode() == 200)
    {
        bIsOnline = true;
        const FDateTime EndTime = FDateTime::Now();
        // Wall-clock difference, not clamped: a clock change during the check shows in the value.
        const int64 ElapsedTicks = EndTime.GetTicks() - StartTime.GetTicks();
        const float Seconds = static_cast<float>(static_cast<double>(ElapsedTicks) * 1e-7);
        Latency = Seconds * 1000.0f;
    }
    Callback.ExecuteIfBound(bIsOnline, Latency);
}
