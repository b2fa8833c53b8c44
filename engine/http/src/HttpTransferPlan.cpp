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

// The host as the URL's own text writes it: after "scheme://" and any user information, up to the
// port, path, query or fragment.
std::string_view WrittenHost(std::string_view Url)
{
    const size_t Start = Url.find("://") + 3;
    std::string_view Authority = Url.substr(Start, Url.find_first_of("/?#", Start) - Start);
    if (const size_t At = Authority.rfind('@'); At != std::string_view::npos)
    {
        Authority.remove_prefix(At + 1);
    }
    if (Authority.starts_with('['))
    {
        return Authority.substr(0, Authority.find(']') + 1);
    }
    return Authority.substr(0, Authority.find(':'));
}

// The URL's own UTF-8 text, when libcurl can send it as it stands: an absolute http or https URL
// whose scheme is followed by "//" and whose host libcurl does not rewrite. libcurl would complete
// "http:/host" and "http:///host" and turn a numeric host such as "127.1" into "127.0.0.1"; such a
// URL would reach another address than the one given, so it is refused.
std::optional<std::string> CheckHttpUrl(const FString& URL)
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
    // No scheme guessing: "example.com" is not a URL here. The path is checked as it stands, as it is
    // sent: "/x/../y" is not "/y".
    if (curl_url_set(Parsed.get(), CURLUPART_URL, Utf8.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK)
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
    const size_t SchemeEnd = Utf8.find(':');
    if (Utf8.compare(SchemeEnd, 3, "://") != 0)
    {
        return std::nullopt;
    }
    char* RawHost = nullptr;
    if (curl_url_get(Parsed.get(), CURLUPART_HOST, &RawHost, 0) != CURLUE_OK)
    {
        return std::nullopt;
    }
    const std::unique_ptr<char, FCurlFree> Host(RawHost);
    if (WrittenHost(Utf8) != std::string_view(Host.get()))
    {
        return std::nullopt;
    }
    return Utf8;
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
    std::optional<std::string> Url = CheckHttpUrl(URL);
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
