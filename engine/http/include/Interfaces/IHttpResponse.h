#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"

// A whole HTTP answer: status line, and a body that arrived in full. The module hands one to a completion
// delegate only together with bConnectedSuccessfully true, and never changes it afterwards, so it may be
// read from any thread.
class IHttpResponse
{
public:
    virtual ~IHttpResponse() = default;

    // Status of the final answer, after the redirects that were followed (200, 204, 304, 404, 500, ...).
    virtual int32 GetResponseCode() const = 0;
    // The URL the request was sent with, exactly as given to SetURL.
    virtual FString GetURL() const = 0;
    // The URL that gave the final answer, after redirects.
    virtual FString GetEffectiveURL() const = 0;
    // The body decoded as UTF-8; ill-formed sequences become "?".
    virtual FString GetContentAsString() const = 0;
    // The body bytes as received.
    virtual const TArray<uint8>& GetContent() const = 0;
};

using FHttpResponsePtr = TSharedPtr<IHttpResponse>;
