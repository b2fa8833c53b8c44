#include "CurlTransfer.h"

#include <string_view>
#include <utility>

namespace
{
constexpr const char* AllowedProtocols = "http,https";
} // namespace

FCurlTransfer::FCurlTransfer(uint64 InId, const FHttpTransferPlan& Plan) : Id(InId), Easy(curl_easy_init())
{
    bReady = Easy != nullptr && Configure(Plan);
}

FCurlTransfer::~FCurlTransfer()
{
    if (Easy != nullptr)
    {
        curl_easy_cleanup(Easy);
    }
}

bool FCurlTransfer::Configure(const FHttpTransferPlan& Plan)
{
    bool bOk = true;
    const auto Set = [this, &bOk](CURLoption Option, auto Value)
    { bOk = bOk && curl_easy_setopt(Easy, Option, Value) == CURLE_OK; };

    Set(CURLOPT_URL, Plan.Url.c_str());
    // The path goes out as given: "/x/../../etc/passwd" is not collapsed to "/etc/passwd".
    Set(CURLOPT_PATH_AS_IS, 1L);
    // The scheme was checked already; these make libcurl refuse anything else, redirects included.
    Set(CURLOPT_PROTOCOLS_STR, AllowedProtocols);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols);
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, MaxRedirects);
    Set(CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    Set(CURLOPT_TIMEOUT_MS, Plan.TimeoutMs);
    // Time-outs must not rely on signals in a process with other threads.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_WRITEFUNCTION, &FCurlTransfer::OnWrite);
    Set(CURLOPT_WRITEDATA, static_cast<void*>(this));

    const std::string_view Verb = Plan.Verb;
    if (Verb.empty() || Verb == "GET")
    {
        Set(CURLOPT_HTTPGET, 1L);
    }
    else if (Verb == "HEAD")
    {
        Set(CURLOPT_NOBODY, 1L);
    }
    else if (Verb == "POST")
    {
        // An empty body, sent with "Content-Length: 0".
        Set(CURLOPT_POSTFIELDSIZE, 0L);
        Set(CURLOPT_POSTFIELDS, "");
    }
    else
    {
        Set(CURLOPT_CUSTOMREQUEST, Plan.Verb.c_str());
    }
    return bOk;
}

size_t FCurlTransfer::OnWrite(char* Data, size_t Size, size_t Count, void* UserData)
{
    FCurlTransfer& Self = *static_cast<FCurlTransfer*>(UserData);
    const size_t Bytes = Size * Count;
    if (Bytes > MaxBodyBytes - Self.Body.size())
    {
        // Fewer bytes than offered makes libcurl end the transfer with a write error.
        return 0;
    }
    Self.Body.append(Data, Bytes);
    return Bytes;
}

FHttpResult FCurlTransfer::Finish(CURLcode Code)
{
    FHttpResult Result;
    long ResponseCode = 0;
    if (curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &ResponseCode) != CURLE_OK)
    {
        ResponseCode = 0;
    }
    // Any error, a body cut short included, leaves the request not connected: callers that see a
    // response can trust that it is whole.
    if (Code != CURLE_OK || ResponseCode <= 0)
    {
        return Result;
    }
    Result.bConnected = true;
    Result.ResponseCode = static_cast<int32>(ResponseCode);
    char* EffectiveUrl = nullptr;
    if (curl_easy_getinfo(Easy, CURLINFO_EFFECTIVE_URL, &EffectiveUrl) == CURLE_OK && EffectiveUrl != nullptr)
    {
        Result.EffectiveUrl = EffectiveUrl;
    }
    Result.Body = std::move(Body);
    return Result;
}
