#pragma once

#include "CoreTypes.h"
#include "HttpResult.h"
#include "HttpTransferPlan.h"

#include <curl/curl.h>

#include <string>

// One libcurl easy handle set up under the module's request policy, and the body it collects. Lives on
// the worker thread only.
class FCurlTransfer
{
public:
    FCurlTransfer(uint64 InId, const FHttpTransferPlan& Plan);
    ~FCurlTransfer();
    FCurlTransfer(const FCurlTransfer&) = delete;
    FCurlTransfer& operator=(const FCurlTransfer&) = delete;

    // False when the handle could not be made or set up; such a transfer is never added to a multi handle.
    bool IsReady() const { return bReady; }
    CURL* GetHandle() const { return Easy; }
    uint64 GetId() const { return Id; }

    // Reads the outcome once libcurl reports the transfer done with Code; hands the body over.
    FHttpResult Finish(CURLcode Code);

    static constexpr long ConnectTimeoutMs = 10'000;
    static constexpr long MaxRedirects = 5;
    static constexpr size_t MaxBodyBytes = 64u * 1024u * 1024u;

private:
    static size_t OnWrite(char* Data, size_t Size, size_t Count, void* UserData);
    bool Configure(const FHttpTransferPlan& Plan);

    uint64 Id = 0;
    CURL* Easy = nullptr;
    bool bReady = false;
    std::string Body;
};
