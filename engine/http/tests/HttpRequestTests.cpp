/*
 * Sends requests through the registered HTTP module to a loopback server and checks what reaches
 * the completion delegate. Get creates and starts a request and returns the FOutcome its delegate
 * fills in; Finish ticks until that delegate has run. Completions are delivered only by ticking,
 * so a test can look at the state between ProcessRequest and the answer. Failed transfers and
 * requests refused before sending both end as not connected with no response, and several tests
 * tick on after the first call to catch a second one.
 */
#include "HttpTestOutcome.h"

#include "Containers/StringConv.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// One server serves the whole suite, so its counters carry over from test to test and must be
// compared with a value read beforehand.
class HttpRequestTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BypassProxiesForLoopback();
        Server = new FLoopbackServer();
    }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }

    // Starts a GET and drops the caller's reference at once, as a fire-and-forget caller does.
    static TSharedPtr<FOutcome> Get(const FString& URL, bool* bSent = nullptr)
    {
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetURL(URL);
        Request->SetVerb(TEXT("GET"));
        TSharedPtr<FOutcome> Outcome = Record(*Request);
        const bool bResult = Request->ProcessRequest();
        if (bSent != nullptr)
        {
            *bSent = bResult;
        }
        return Outcome;
    }

    // Asks for at least one call, not exactly one; a test that cares about duplicates checks Calls
    // itself.
    static bool Finish(const TSharedPtr<FOutcome>& Outcome)
    {
        return TickUntil([&] { return Outcome->Calls > 0; });
    }

    static FLoopbackServer* Server;
};
FLoopbackServer* HttpRequestTest::Server = nullptr;

TEST_F(HttpRequestTest, ModuleIsRegisteredAsHttp)
{
    FHttpModule& Module = FHttpModule::Get();
    EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("HTTP")));
    EXPECT_EQ(&Module, &FHttpModule::Get());
}

TEST_F(HttpRequestTest, OkDeliversStatusAndBodyOnTheTickingThread)
{
    const TSharedPtr<FOutcome> Outcome = Get(Server->Url("/hello"));
    ASSERT_TRUE(Finish(Outcome));
    EXPECT_EQ(Outcome->Calls, 1);
    EXPECT_TRUE(Outcome->bConnected);
    EXPECT_EQ(Outcome->Code, 200);
    EXPECT_EQ(Outcome->Body, FString(TEXT("hello, world")));
    // The worker only queues results. The delegate runs from the core ticker, so on the thread
    // that ticks.
    EXPECT_EQ(Outcome->Thread, std::this_thread::get_id());
    ASSERT_TRUE(Outcome->Request.IsValid());
    EXPECT_EQ(Outcome->Request->GetStatus(), EHttpRequestStatus::Succeeded);
    EXPECT_EQ(Outcome->Request->GetResponse()->GetURL(), Server->Url("/hello"));
}

TEST_F(HttpRequestTest, EveryStatusCountsAsConnected)
{
    // Started together, so they also overlap on the worker.
    const std::vector<int> Codes = {200, 204, 304, 404, 500};
    std::vector<TSharedPtr<FOutcome>> Outcomes;
    for (const int Code : Codes)
    {
        // Index keeps each outcome paired with its code, whatever order the answers arrive in.
        Outcomes.push_back(Get(Server->Url("/status/" + std::to_string(Code))));
    }
    ASSERT_TRUE(TickUntil(
        [&]
        {
            for (const auto& Outcome : Outcomes)
            {
                if (Outcome->Calls == 0)
                {
                    return false;
                }
            }
            return true;
        }));
    // Gives a wrong second completion time to show before Calls is compared with 1.
    TickFor(std::chrono::milliseconds(50));
    for (size_t Index = 0; Index < Codes.size(); ++Index)
    {
        SCOPED_TRACE(Codes[Index]);
        EXPECT_EQ(Outcomes[Index]->Calls, 1);
        EXPECT_TRUE(Outcomes[Index]->bConnected);
        EXPECT_TRUE(Outcomes[Index]->bHasResponse);
        EXPECT_EQ(Outcomes[Index]->Code, Codes[Index]);
    }
}

TEST_F(HttpRequestTest, ClosedPortCompletesNotConnected)
{
    const FLocalPort Closed(false);
    const TSharedPtr<FOutcome> Outcome =
        Get(FString::FromAscii("http://127.0.0.1:" + std::to_string(Closed.Port) + "/"));
    // This URL passes the plan check, so the failure comes from the transfer on the worker, not
    // from a refusal in ProcessRequest.
    ASSERT_TRUE(Finish(Outcome));
    EXPECT_EQ(Outcome->Calls, 1);
    EXPECT_FALSE(Outcome->bConnected);
    EXPECT_FALSE(Outcome->bHasResponse);
    EXPECT_EQ(Outcome->Request->GetStatus(), EHttpRequestStatus::Failed);
}

TEST_F(HttpRequestTest, UnsendableUrlCompletesLaterAsNotConnected)
{
    const std::string Port = std::to_string(Server->Port);
    // CheckHttpUrl refuses these at different steps: the empty URL before parsing, text without a
    // scheme, without a host or with control characters in libcurl's parser, and other schemes at
    // the scheme check at the latest.
    std::vector<FString> Urls = {
        TEXT("ftp://127.0.0.1/pub/file"),
        TEXT("file:///etc/passwd"),
        TEXT(""),
        TEXT("garbage"),
        TEXT("127.0.0.1/hello"),
        TEXT("http://"),
        TEXT("gopher://127.0.0.1/"),
        FString::FromAscii("http://127.0.0.1:" + Port + "/hello\r\nX-Injected: 1"),
    };
    // A NUL must not cut the URL down to the valid part before it.
    std::u16string WithNul = Server->Url("/hello").Str();
    WithNul += u'\0';
    WithNul += u"/more";
    Urls.push_back(FString(WithNul));
    // An unpaired surrogate has no exact UTF-8 form; a stand-in "?" would turn the rest of the host
    // into a query and reach the loopback server.
    std::u16string WithSurrogate = Server->Url("/hello").Str();
    // Puts the surrogate and ".invalid" between the port and "/hello". With "?" in its place the
    // host would end at the port, and ".invalid/hello" would be the query.
    WithSurrogate.insert(WithSurrogate.rfind(u"/hello"), std::u16string(1, char16_t(0xD800)) + u".invalid");
    Urls.push_back(FString(WithSurrogate));

    for (const FString& Url : Urls)
    {
        SCOPED_TRACE(StringConv::ToUtf8(Url));
        const int32 PendingBefore = FHttpModule::Get().GetPendingRequestCount();
        // Starts as true, so the check below also fails if Get does not write it.
        bool bSent = true;
        const TSharedPtr<FOutcome> Outcome = Get(Url, &bSent);
        EXPECT_FALSE(bSent);
        EXPECT_EQ(Outcome->Calls, 0) << "completed inside ProcessRequest";
        // A refused request still sits in InFlight under its own id until a tick completes it,
        // hence one more than before.
        EXPECT_EQ(FHttpModule::Get().GetPendingRequestCount(), PendingBefore + 1);
        ASSERT_TRUE(Finish(Outcome));
        TickFor(std::chrono::milliseconds(20));
        EXPECT_EQ(Outcome->Calls, 1);
        EXPECT_FALSE(Outcome->bConnected);
        EXPECT_FALSE(Outcome->bHasResponse);
        EXPECT_EQ(FHttpModule::Get().GetPendingRequestCount(), PendingBefore);
    }
}

TEST_F(HttpRequestTest, UnsendableVerbCompletesNotConnected)
{
    // The URL is valid, so only IsToken can refuse these. Spaces and line breaks would change the
    // request line, and the accented letter becomes two UTF-8 bytes that are not token characters.
    for (const TCHAR* Verb : {TEXT("GET /x HTTP/1.1\r\nX: y"), TEXT("G ET"), TEXT("GÉT")})
    {
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetURL(Server->Url("/hello"));
        Request->SetVerb(Verb);
        const TSharedPtr<FOutcome> Outcome = Record(*Request);
        EXPECT_FALSE(Request->ProcessRequest());
        ASSERT_TRUE(Finish(Outcome));
        EXPECT_FALSE(Outcome->bConnected);
    }
}

TEST_F(HttpRequestTest, RedirectsFollowHttpOnly)
{
    // Stands where the ftp redirect points, to show that no connection is even tried.
    const FLocalPort FtpTarget(true);
    struct FCase
    {
        std::string Path;
        bool bConnected;
    };
    // Redirects to other schemes and endless redirects end the request as not connected.
    const std::vector<FCase> Cases = {
        {"/redirect/hello", true},
        {"/redirect/ftp?port=" + std::to_string(FtpTarget.Port), false},
        {"/redirect/file", false},
        {"/redirect/loop", false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        const TSharedPtr<FOutcome> Outcome = Get(Server->Url(Case.Path));
        ASSERT_TRUE(Finish(Outcome));
        EXPECT_EQ(Outcome->bConnected, Case.bConnected);
        EXPECT_EQ(Outcome->bHasResponse, Case.bConnected);
        if (Case.bConnected)
        {
            EXPECT_EQ(Outcome->Code, 200);
            EXPECT_EQ(Outcome->Body, FString(TEXT("hello, world")));
            // The URL after the redirect is reported, not the "/redirect/hello" that was asked
            // for.
            EXPECT_EQ(Outcome->EffectiveUrl, Server->Url("/hello"));
        }
    }
    // Checked once the ftp case has completed, so a connection it had tried would have been made
    // by now.
    EXPECT_FALSE(FtpTarget.HasPendingConnection());
}

TEST_F(HttpRequestTest, BodyCutShortIsNotConnected)
{
    const TSharedPtr<FOutcome> Outcome = Get(Server->Url("/truncated"));
    ASSERT_TRUE(Finish(Outcome));
    // bConnected stands for a whole answer, so a transfer that breaks off must not hand out the
    // part it received.
    EXPECT_FALSE(Outcome->bConnected);
    EXPECT_FALSE(Outcome->bHasResponse);
}

TEST_F(HttpRequestTest, TimeOutIsNotConnected)
{
    TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
    Request->SetURL(Server->Url("/hang"));
    // Above zero and below the one-day maximum, so it is kept as given; MakeHttpTransferPlan turns
    // it into 200 ms.
    Request->SetTimeout(0.2f);
    const TSharedPtr<FOutcome> Outcome = Record(*Request);
    ASSERT_TRUE(Request->ProcessRequest());
    ASSERT_TRUE(Finish(Outcome));
    EXPECT_FALSE(Outcome->bConnected);
    EXPECT_FALSE(Outcome->bHasResponse);
}

TEST_F(HttpRequestTest, ProcessRequestReturnsBeforeTheAnswer)
{
    const int AnswersBefore = Server->SlowAnswers;
    bool bSent = false;
    const TSharedPtr<FOutcome> Outcome = Get(Server->Url("/slow"), &bSent);
    EXPECT_TRUE(bSent);
    // A ProcessRequest that waited for the answer would have let the server's count rise by now.
    EXPECT_EQ(Server->SlowAnswers, AnswersBefore);
    EXPECT_EQ(Outcome->Calls, 0);
    EXPECT_GE(FHttpModule::Get().GetPendingRequestCount(), 1);
    ASSERT_TRUE(Finish(Outcome));
    EXPECT_EQ(Outcome->Body, FString(TEXT("slow")));
    EXPECT_EQ(Outcome->Thread, std::this_thread::get_id());
}

TEST_F(HttpRequestTest, CompletionWakesTheWaitingGameThread)
{
    FTSTicker::WaitForWork(0.0); // Clears a wake-up left over from earlier requests.
    const TSharedPtr<FOutcome> Outcome = Get(Server->Url("/slow"));
    // A loop that sleeps until there is work: the finished request must end the sleep long before this.
    constexpr double LongWait = 20.0;
    const auto Before = std::chrono::steady_clock::now();
    FTSTicker::WaitForWork(LongWait);
    const std::chrono::duration<double> Waited = std::chrono::steady_clock::now() - Before;
    // A sleep that ran to its own end would take the full 20 s. The limit of 10 s tells the two
    // apart and leaves plenty of room for a slow machine.
    EXPECT_LT(Waited.count(), LongWait / 2);
    // One tick is enough: the worker queues the result before it wakes the game thread, so the
    // result is already there.
    FTSTicker::GetCoreTicker().Tick(0.f);
    EXPECT_EQ(Outcome->Calls, 1);
}

TEST_F(HttpRequestTest, ModuleKeepsADroppedRequestAliveUntilItCompletes)
{
    TWeakPtr<IHttpRequest> Weak;
    TSharedPtr<FOutcome> Outcome;
    {
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetURL(Server->Url("/slow"));
        Outcome = Record(*Request);
        Weak = Request;
        ASSERT_TRUE(Request->ProcessRequest());
    }
    // The caller's reference ended with the scope; the manager's InFlight entry is what keeps the
    // request alive.
    EXPECT_TRUE(Weak.IsValid());
    ASSERT_TRUE(Finish(Outcome));
    EXPECT_EQ(Outcome->Code, 200);
    // Once the delegate's own reference is gone, nothing else holds the request.
    Outcome->Request.Reset();
    EXPECT_FALSE(Weak.IsValid());
}

TEST_F(HttpRequestTest, OverlappingRequestsEachCompleteOnceWithTheirOwnResult)
{
    // Started first but answered last, so results matched by order instead of by id would be
    // swapped.
    const TSharedPtr<FOutcome> Slow = Get(Server->Url("/slow"));
    const TSharedPtr<FOutcome> Fast = Get(Server->Url("/status/404"));
    ASSERT_TRUE(TickUntil([&] { return Fast->Calls > 0; }));
    EXPECT_EQ(Slow->Calls, 0) << "the slow answer should still be on its way";
    ASSERT_TRUE(Finish(Slow));
    TickFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Fast->Calls, 1);
    EXPECT_EQ(Slow->Calls, 1);
    EXPECT_EQ(Fast->Code, 404);
    EXPECT_EQ(Slow->Code, 200);
    EXPECT_EQ(Slow->Body, FString(TEXT("slow")));
}

TEST_F(HttpRequestTest, RequestCanBeSentAgainFromItsOwnDelegate)
{
    TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
    Request->SetURL(Server->Url("/status/404"));
    std::vector<int32> Codes;
    // Tick takes the request out of InFlight before it runs the delegate, so sending again from
    // here files it under a new id without touching the old entry.
    Request->OnProcessRequestComplete().BindLambda(
        [this, &Codes](FHttpRequestPtr Req, FHttpResponsePtr Response, bool)
        {
            Codes.push_back(Response.IsValid() ? Response->GetResponseCode() : 0);
            // Only the first completion sends again; without this check the request would go round
            // for ever.
            if (Codes.size() == 1)
            {
                Req->SetURL(Server->Url("/hello"));
                EXPECT_TRUE(Req->ProcessRequest());
            }
        });
    EXPECT_TRUE(Request->ProcessRequest());
    EXPECT_FALSE(Request->ProcessRequest()) << "already in flight";
    ASSERT_TRUE(TickUntil([&] { return Codes.size() >= 2; }));
    TickFor(std::chrono::milliseconds(50));
    // Exactly two entries also show that the refused second ProcessRequest caused no completion of
    // its own.
    EXPECT_EQ(Codes, (std::vector<int32>{404, 200}));
}

TEST_F(HttpRequestTest, ProxyVariableIsHonoured)
{
    // The loopback server plays the proxy: it answers whatever absolute URL it is asked for.
    const std::string Proxy = "http://127.0.0.1:" + std::to_string(Server->Port);
    // Stays set until the request has finished, because libcurl reads the variable on the worker
    // thread when the transfer starts, not inside Get.
    setenv("http_proxy", Proxy.c_str(), 1);
    const TSharedPtr<FOutcome> Outcome = Get(TEXT("http://through-proxy.invalid/page"));
    // Kept in a variable so that the proxy setting is removed before the assertion. A failing
    // ASSERT_TRUE leaves the test at once, and later tests would inherit the proxy.
    const bool bDone = Finish(Outcome);
    unsetenv("http_proxy");
    ASSERT_TRUE(bDone);
    EXPECT_TRUE(Outcome->bConnected);
    // Names under ".invalid" do not resolve, so this answer can only have come by way of the
    // proxy, which is sent the absolute URL rather than just the path.
    EXPECT_EQ(Outcome->Body, FString(TEXT("fallback http://through-proxy.invalid/page")));
}
} // namespace
