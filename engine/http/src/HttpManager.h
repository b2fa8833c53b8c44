#pragma once

#include "CoreTypes.h"
#include "HttpTransferPlan.h"
#include "Templates/SharedPointer.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class FCurlHttpRequest;
class FHttpWorker;

// The game-thread side of the HTTP module: holds every started request until it completes and runs the
// completions from the module's ticker.
class FHttpManager
{
public:
    FHttpManager();
    ~FHttpManager();
    FHttpManager(const FHttpManager&) = delete;
    FHttpManager& operator=(const FHttpManager&) = delete;

    // A request without a plan could not be sent; it completes as not connected on a later Tick.
    void Start(TSharedPtr<FCurlHttpRequest> Request, std::optional<FHttpTransferPlan> Plan);
    // Runs the completions that arrived since the last call.
    void Tick();
    // Stops the worker and drops every request in flight without completing it. Idempotent.
    void Shutdown();

    int32 GetPendingRequestCount() const { return static_cast<int32>(InFlight.size()); }

private:
    uint64 NextId = 1;
    std::unordered_map<uint64, TSharedPtr<FCurlHttpRequest>> InFlight;
    std::vector<uint64> NotSent;
    std::unique_ptr<FHttpWorker> Worker;
};
