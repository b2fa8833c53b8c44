#include "HttpTransferPlan.h"

#include "Containers/StringConv.h"

#include <curl/curl.h>

#include <cmath>
#include <memory>
#include <string_view>

namespace
{
struct FCurlUrlDeleter
{
    void operator()(CURLU* Handle) const { curl_url_cleanup(Handle); }
};

struct FCurlFree
{
    void operator()(char* Text) const { curl_free(Text); }
};

bool IsHttpScheme(std::string_view Scheme)
{
    // libcurl hands the scheme back in lower case.
    return Scheme == "http" || Scheme == "https";
}

// RFC 9110 token characters: anything else could break the request line.
bool IsToken(std::string_view Text)
{
    constexpr std::string_view Extra = "!#$%&'*+-.^_`|~";
    for (const char Char : Text)
    {
        const bool bAlnum =
            (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9');
        if (!bAlnum && Extra.find(Char) == std::string_view::npos)
        {
            return false;
        }
    }
    return !Text.empty();
}

std::optional<std::string> NormaliseHttpUrl(const FString& URL)
{
    // A NUL would silently cut the URL short once it is a C string.
    if (URL.IsEmpty() || URL.View().find(u'\0') != std::u16string_view::npos)
    {
        return std::nullopt;
    }
    const std::unique_ptr<CURLU, FCurlUrlDeleter> Parsed(curl_url());
    if (!Parsed)
    {
        return std::nullopt;
    }
    // Text with an unpaired surrogate has no exact UTF-8 form; a stand-in character would send the
    // request somewhere else, so such a URL is refused.
    std::string Utf8;
    if (!StringConv::ToUtf8Exact(URL.View(), Utf8))
    {
        return std::nullopt;
    }
    // No scheme guessing: "example.com" is not a URL here.
    if (curl_url_set(Parsed.get(), CURLUPART_URL, Utf8.c_str(), 0) != CURLUE_OK)
    {
        return std::nullopt;
    }
    char* RawScheme = nullptr;
    if (curl_url_get(Parsed.get(), CURLUPART_SCHEME, &RawScheme, 0) != CURLUE_OK)
    {
        return std::nullopt;
    }
    const std::unique_ptr<char, FCurlFree> Scheme(RawScheme);
    if (!IsHttpScheme(Scheme.get()))
    {
        return std::nullopt;
    }
    char* RawUrl = nullptr;
    if (curl_url_get(Parsed.get(), CURLUPART_URL, &RawUrl, 0) != CURLUE_OK)
    {
        return std::nullopt;
    }
    const std::unique_ptr<char, FCurlFree> Normalised(RawUrl);
    return std::string(Normalised.get());
}
} // namespace

float SanitizeHttpTimeout(float TimeoutSeconds)
{
    if (!(TimeoutSeconds > 0.f))
    {
        return DefaultHttpTimeoutSeconds;
    }
    return std::fmin(TimeoutSeconds, MaxHttpTimeoutSeconds);
}

std::optional<FHttpTransferPlan> MakeHttpTransferPlan(const FString& URL, const FString& Verb,
                                                      float TimeoutSeconds)
{
    std::optional<std::string> Url = NormaliseHttpUrl(URL);
    if (!Url)
    {
        return std::nullopt;
    }
    FHttpTransferPlan Plan;
    Plan.Url = std::move(*Url);
    Plan.Verb = StringConv::ToUtf8(Verb);
    if (!Plan.Verb.empty() && !IsToken(Plan.Verb))
    {
        return std::nullopt;
    }
    const double Seconds = SanitizeHttpTimeout(TimeoutSeconds);
    // At least 1 ms: libcurl reads 0 as "no time-out".
    Plan.TimeoutMs = std::lround(std::fmax(Seconds * 1000.0, 1.0));
    return Plan;
}
