/*
 * Gives test callbacks a reflected function: MakeCallback binds OnResult by name, so the name must
 * be registered here for a report to arrive.
 */
#include "PingwellTestReceiver.h"

#include "UObject/ReflectionBuilder.h"

IMPLEMENT_UCLASS(UPingReceiver, "/Script/PingwellTest", CLASS_Native)
{
    REFLECT_FUNCTION(OnResult, FUNC_None, TEXT("bIsOnline"), TEXT("Latency"));
}

void UPingReceiver::OnResult(bool bIsOnline, float Latency)
{
    // Without a log the report is dropped.
    if (Log != nullptr)
    {
        Log->Reports.push_back({bIsOnline, Latency, std::this_thread::get_id()});
    }
}

FInternetConnectionCallback UPingReceiver::MakeCallback()
{
    FInternetConnectionCallback Callback;
    Callback.BindUFunction(this, FString(TEXT("OnResult")));
    return Callback;
}
