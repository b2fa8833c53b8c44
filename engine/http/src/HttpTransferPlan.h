#pragma once

#include "Containers/String.h"

#include <optional>
#include <string>

// What the worker needs to send one request, checked on the game thread before anything is sent.
struct FHttpTransferPlan
{
    // An absolute http or https URL: the caller's text as UTF-8, checked by libcurl's URL parser but
    // not rewritten by it.
    std::string Url;
    // An HTTP token; empty means GET.
    std::string Verb;
    long TimeoutMs = 0;
};

constexpr float DefaultHttpTimeoutSeconds = 30.f;
constexpr float MaxHttpTimeoutSeconds = 24.f * 60.f * 60.f;

// Nothing when the URL or verb cannot be sent under the module's policy.
std::optional<FHttpTransferPlan> MakeHttpTransferPlan(const FString& URL, const FString& Verb,
                                                      float TimeoutSeconds);

// The time-out SetTimeout stores for a requested value.
float SanitizeHttpTimeout(float TimeoutSeconds);
