#pragma once

#include "CoreTypes.h"
#include "HttpResult.h"
#include "HttpTransferPlan.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class FCurlTransfer;

// The thread that runs every transfer of one HTTP module on a libcurl multi handle. Transfers are known
// by the id the game thread gave them; the worker never sees the request objects, so their last
// reference is never dropped here. Each finished transfer is queued and the game thread woken.
class FHttpWorker
{
public:
    struct FCompletion
    {
        uint64 Id = 0;
        FHttpResult Result;
    };

    FHttpWorker();
    // Stops the thread; transfers still running are abandoned and reported nowhere.
    ~FHttpWorker();
    FHttpWorker(const FHttpWorker&) = delete;
    FHttpWorker& operator=(const FHttpWorker&) = delete;

    // Any thread.
    void Add(uint64 Id, FHttpTransferPlan Plan);
    // Any thread: the transfers finished since the last call, in the order they finished.
    std::vector<FCompletion> TakeCompleted();

private:
    struct FIncoming
    {
        uint64 Id = 0;
        FHttpTransferPlan Plan;
    };

    void Run();
    void StartIncoming(std::vector<FIncoming> Batch);
    void CollectFinished();
    void Complete(uint64 Id, FHttpResult Result);

    CURLM* Multi = nullptr;

    std::mutex Mutex;
    std::vector<FIncoming> Incoming;
    std::vector<FCompletion> Completed;
    bool bStopping = false;

    // Worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<FCurlTransfer>> Active;

    std::thread Thread;
};
