/*
 * Runs HTTP transfers on one background thread around a libcurl multi handle. Add queues a plan
 * and wakes the thread; Run takes the queue, starts the transfers, lets libcurl work and turns
 * finished ones into results, which TakeCompleted hands to the game thread. Mutex guards the two
 * queues and the stop flag, while Active belongs to the thread until the destructor has joined it.
 * A transfer that cannot start is reported through the same queue, with bConnected false.
 */
#include "HttpWorker.h"

#include "Containers/Ticker.h"
#include "CurlTransfer.h"

#include <chrono>
#include <utility>

namespace
{
// Only a safety net: libcurl's own timers and curl_multi_wakeup end the wait sooner.
constexpr int IdlePollMs = 1000;
} // namespace

FHttpWorker::FHttpWorker() : Multi(curl_multi_init())
{
    if (Multi != nullptr)
    {
        Thread = std::thread([this] { Run(); });
    }
}

FHttpWorker::~FHttpWorker()
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        bStopping = true;
    }
    if (Multi == nullptr)
    {
        return;
    }
    curl_multi_wakeup(Multi);
    Thread.join();
    for (auto& [Easy, Transfer] : Active)
    {
        curl_multi_remove_handle(Multi, Easy);
    }
    Active.clear();
    curl_multi_cleanup(Multi);
}

void FHttpWorker::Add(uint64 Id, FHttpTransferPlan Plan)
{
    if (Multi == nullptr)
    {
        // Without a multi handle nothing can run; the request still completes.
        Complete(Id, FHttpResult{});
        return;
    }
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Incoming.push_back({Id, std::move(Plan)});
    }
    // A wake-up sent before the poll begins is kept for the next poll, so a plan queued just after
    // Run's swap does not wait out IdlePollMs.
    curl_multi_wakeup(Multi);
}

std::vector<FHttpWorker::FCompletion> FHttpWorker::TakeCompleted()
{
    std::lock_guard<std::mutex> Lock(Mutex);
    return std::exchange(Completed, {});
}

void FHttpWorker::Complete(uint64 Id, FHttpResult Result)
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Completed.push_back({Id, std::move(Result)});
    }
    // Woken after the push, so the tick that follows finds the result.
    FTSTicker::WakeGameThread();
}

void FHttpWorker::Run()
{
    while (true)
    {
        std::vector<FIncoming> Batch;
        {
            std::lock_guard<std::mutex> Lock(Mutex);
            if (bStopping)
            {
                return;
            }
            // Swapped out under the lock and worked on outside it, so Add and TakeCompleted do not
            // wait for libcurl.
            Batch.swap(Incoming);
        }
        StartIncoming(std::move(Batch));

        int Running = 0;
        curl_multi_perform(Multi, &Running);
        CollectFinished();

        if (curl_multi_poll(Multi, nullptr, 0, IdlePollMs, nullptr) != CURLM_OK)
        {
            // Should not happen; do not spin if it does.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

void FHttpWorker::StartIncoming(std::vector<FIncoming> Batch)
{
    for (FIncoming& Item : Batch)
    {
        auto Transfer = std::make_unique<FCurlTransfer>(Item.Id, Item.Plan);
        if (!Transfer->IsReady() || curl_multi_add_handle(Multi, Transfer->GetHandle()) != CURLM_OK)
        {
            Complete(Item.Id, FHttpResult{});
            continue;
        }
        // Read before the move: emplace's arguments may be evaluated in either order, and a
        // moved-from Transfer is null.
        CURL* const Easy = Transfer->GetHandle();
        Active.emplace(Easy, std::move(Transfer));
    }
}

void FHttpWorker::CollectFinished()
{
    int Left = 0;
    while (CURLMsg* Message = curl_multi_info_read(Multi, &Left))
    {
        if (Message->msg != CURLMSG_DONE)
        {
            continue;
        }
        CURL* const Easy = Message->easy_handle;
        const CURLcode Code = Message->data.result;
        const auto Found = Active.find(Easy);
        if (Found == Active.end())
        {
            continue;
        }
        // The message points into the handle's state: read everything before removing it.
        FHttpResult Result = Found->second->Finish(Code);
        const uint64 Id = Found->second->GetId();
        curl_multi_remove_handle(Multi, Easy);
        Active.erase(Found);
        Complete(Id, std::move(Result));
    }
}
