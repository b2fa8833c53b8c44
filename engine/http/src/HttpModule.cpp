#include "HttpModule.h"

#include "CurlHttpRequest.h"
#include "HttpManager.h"
#include "Modules/ModuleManager.h"

#include <curl/curl.h>

IMPLEMENT_MODULE(FHttpModule, HTTP);

FHttpModule::FHttpModule() = default;

FHttpModule::~FHttpModule()
{
    // Reached without ShutdownModule only when the process ends with the module loaded; the core ticker
    // may be gone by then, so only the worker is stopped. The ticker holds the manager weakly.
    if (Manager.IsValid())
    {
        Manager->Shutdown();
        Manager.Reset();
        curl_global_cleanup();
    }
}

FHttpModule& FHttpModule::Get()
{
    return FModuleManager::LoadModuleChecked<FHttpModule>(TEXT("HTTP"));
}

void FHttpModule::StartupModule()
{
    if (Manager.IsValid())
    {
        return;
    }
    // Counted by libcurl, so several modules (or other users of libcurl) may each init and clean up.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Manager = MakeShared<FHttpManager>();
    const TWeakPtr<FHttpManager> WeakManager = Manager;
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda(
        [WeakManager](float)
        {
            // Held for the whole tick, so that a delegate that shuts the module down cannot pull the
            // manager away under it.
            const TSharedPtr<FHttpManager> Current = WeakManager.Pin();
            if (!Current.IsValid())
            {
                return false;
            }
            Current->Tick();
            return true;
        }));
}

void FHttpModule::ShutdownModule()
{
    if (!Manager.IsValid())
    {
        return;
    }
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle = FTSTickerHandle();
    Manager->Shutdown();
    Manager.Reset();
    curl_global_cleanup();
}

TSharedRef<IHttpRequest> FHttpModule::CreateRequest()
{
    return MakeShared<FCurlHttpRequest>(TWeakPtr<FHttpManager>(Manager));
}

int32 FHttpModule::GetPendingRequestCount() const
{
    return Manager.IsValid() ? Manager->GetPendingRequestCount() : 0;
}
