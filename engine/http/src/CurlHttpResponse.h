#pragma once

#include "HttpResult.h"
#include "Interfaces/IHttpResponse.h"

// A response built once, on the game thread, from a finished transfer; never changed afterwards.
class FCurlHttpResponse final : public IHttpResponse
{
public:
    FCurlHttpResponse(const FString& InRequestURL, FHttpResult&& Result);

    int32 GetResponseCode() const override { return ResponseCode; }
    FString GetURL() const override { return RequestURL; }
    FString GetEffectiveURL() const override { return EffectiveURL; }
    FString GetContentAsString() const override;
    const TArray<uint8>& GetContent() const override { return Content; }

private:
    FString RequestURL;
    FString EffectiveURL;
    int32 ResponseCode = 0;
    TArray<uint8> Content;
};
