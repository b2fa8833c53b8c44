/*
 * Turns a finished transfer into a response: the body is kept as raw bytes and decoded anew on
 * each GetContentAsString call.
 */
#include "CurlHttpResponse.h"

#include "Containers/StringConv.h"

#include <string_view>

FCurlHttpResponse::FCurlHttpResponse(const FString& InRequestURL, FHttpResult&& Result)
    : RequestURL(InRequestURL), EffectiveURL(StringConv::FromUtf8(Result.EffectiveUrl)),
      ResponseCode(Result.ResponseCode),
      // The worker caps bodies well below the int32 range.
      Content(reinterpret_cast<const uint8*>(Result.Body.data()), static_cast<int32>(Result.Body.size()))
{
}

FString FCurlHttpResponse::GetContentAsString() const
{
    // The length is passed along because the body has no terminator and may itself contain NUL
    // bytes.
    return StringConv::FromUtf8(std::string_view(reinterpret_cast<const char*>(Content.GetData()),
                                                 static_cast<size_t>(Content.Num())));
}
