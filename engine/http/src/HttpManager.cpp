#include "HttpManager.h"

#include "Containers/Ticker.h"
#include "CurlHttpRequest.h"
#include "HttpWorker.h"

#include <utility>

FHttpManager::FHttpManager() : Worker(std::make_unique<FHttpWorker>()) {}

FHttpManager::~FHttpManager()
{
    Shutdown();
}

void FHttpManager::Start(TSharedPtr<FCurlHttpRequest> Request, std::optional<FHttpTransferPlan> Plan)
{
    const uint64 Id = NextId++;
    InFlight.emplace(Id, std::move(Request));
    if (!Plan || !Worker)
    {
        NotSent.push_back(Id);
        FTSTicker::WakeGameThread();
        return;
    }
    Worker->Add(Id, std::move(*Plan));
}

void FHttpManager::Tick()
{
    std::vector<FHttpWorker::FCompletion> Done;
    if (Worker)
    {
        Done = Worker->TakeCompleted();
    }
    for (const uint64 Id : std::exchange(NotSent, {}))
    {
        Done.push_back({Id, FHttpResult{}});
    }
    for (FHttpWorker::FCompletion& Completion : Done)
    {
        // Looked up one by one: a delegate may start requests or shut the module down.
        const auto Found = InFlight.find(Completion.Id);
        if (Found == InFlight.end())
        {
            continue;
        }
        const TSharedPtr<FCurlHttpRequest> Request = std::move(Found->second);
        InFlight.erase(Found);
        Request->Complete(std::move(Completion.Result));
    }
}

void FHttpManager::Shutdown()
{
    // The worker first, so that nothing finishes while the requests are dropped.
    Worker.reset();
    NotSent.clear();
    // Moved out first: a request's destructor may drop other requests.
    const auto Dropped = std::exchange(InFlight, {});
    for (const auto& [Id, Request] : Dropped)
    {
        Request->Abandon();
    }
}
