#pragma once

#include "Containers/Ticker.h"
#include "CoreTypes.h"
#include "Interfaces/IHttpRequest.h"
#include "Modules/ModuleInterface.h"
#include "Templates/SharedPointer.h"

class FHttpManager;

// The engine's HTTP module, registered under the name "HTTP". Requests run on a worker thread of the
// module (one libcurl multi handle); their completion delegates run on the game thread, from a ticker
// that the module adds to the core ticker while it is started. The request policy (schemes, redirects,
// time-outs, proxies, TLS) is described with IHttpRequest.
class FHttpModule : public IModuleInterface
{
public:
    FHttpModule();
    ~FHttpModule() override;

    // Loads the module through the module manager on first use. Game thread.
    static FHttpModule& Get();

    // Starts the worker thread and adds the completion ticker.
    void StartupModule() override;
    // Stops the worker and drops every request still in flight without calling its delegate.
    void ShutdownModule() override;

    // A new request under a thread-safe shared reference. Requests made while the module is not started
    // never start.
    TSharedRef<IHttpRequest> CreateRequest();

    // Requests started and not yet completed: while this is above zero the engine loop must keep
    // ticking. Game thread.
    int32 GetPendingRequestCount() const;

private:
    TSharedPtr<FHttpManager> Manager;
    FTSTickerHandle TickerHandle;
};
