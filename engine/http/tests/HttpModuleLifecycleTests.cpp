/*
 * Checks what starting and stopping the HTTP module does to requests, on a module object the
 * fixture owns. Requests go to a loopback server, and completions run only while the test ticks,
 * so a test controls when delegates may be called. After a shutdown with requests in flight,
 * ticking goes on for twice the slow answer's delay, to show that no late completion arrives.
 */
#include "HttpTestOutcome.h"

#include <gtest/gtest.h>

namespace
{
// A module object of its own, so that shutting it down leaves the registered one alone.
class HttpModuleLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BypassProxiesForLoopback();
        Module.StartupModule();
    }
    // Does nothing when a test has already shut the module down: without a manager, ShutdownModule
    // returns at once.
    void TearDown() override { Module.ShutdownModule(); }

    FLoopbackServer Server;
    FHttpModule Module;
};

TEST_F(HttpModuleLifecycleTest, ShutdownDropsRequestsInFlightWithoutTheirDelegates)
{
    TWeakPtr<IHttpRequest> Weak;
    TSharedPtr<FOutcome> Outcome;
    {
        TSharedRef<IHttpRequest> Request = Module.CreateRequest();
        Request->SetURL(Server.Url("/slow"));
        Outcome = Record(*Request);
        Weak = Request;
        ASSERT_TRUE(Request->ProcessRequest());
    }
    // One that could not be sent is waiting for the next tick as well.
    TSharedRef<IHttpRequest> Unsent = Module.CreateRequest();
    Unsent->SetURL(TEXT("ftp://127.0.0.1/"));
    const TSharedPtr<FOutcome> UnsentOutcome = Record(*Unsent);
    EXPECT_FALSE(Unsent->ProcessRequest());
    // The unsent request counts too: Start files it in InFlight before looking at its plan.
    EXPECT_EQ(Module.GetPendingRequestCount(), 2);

    Module.ShutdownModule();
    EXPECT_EQ(Module.GetPendingRequestCount(), 0);
    // The manager held the last reference, as Request went out of scope above.
    EXPECT_FALSE(Weak.IsValid());
    TickFor(FLoopbackServer::SlowDelay * 2);
    EXPECT_EQ(Outcome->Calls, 0);
    EXPECT_EQ(UnsentOutcome->Calls, 0);

    EXPECT_EQ(Unsent->GetStatus(), EHttpRequestStatus::Failed);
    // Nothing starts once the module is down.
    EXPECT_FALSE(Unsent->ProcessRequest());
    EXPECT_EQ(Unsent->GetStatus(), EHttpRequestStatus::Failed);
}

TEST_F(HttpModuleLifecycleTest, DelegateMayShutTheModuleDown)
{
    TSharedRef<IHttpRequest> First = Module.CreateRequest();
    First->SetURL(Server.Url("/hello"));
    // Runs inside FHttpManager::Tick. The shutdown empties InFlight, so Second's entry is dropped
    // without its delegate.
    First->OnProcessRequestComplete().BindLambda([this](FHttpRequestPtr, FHttpResponsePtr, bool)
                                                 { Module.ShutdownModule(); });
    TSharedRef<IHttpRequest> Second = Module.CreateRequest();
    Second->SetURL(Server.Url("/slow"));
    const TSharedPtr<FOutcome> SecondOutcome = Record(*Second);
    ASSERT_TRUE(First->ProcessRequest());
    ASSERT_TRUE(Second->ProcessRequest());
    ASSERT_TRUE(TickUntil([&] { return First->GetStatus() != EHttpRequestStatus::Processing; }));
    TickFor(FLoopbackServer::SlowDelay * 2);
    EXPECT_EQ(SecondOutcome->Calls, 0);
    EXPECT_EQ(Module.GetPendingRequestCount(), 0);
}

TEST_F(HttpModuleLifecycleTest, RestartedModuleSendsAgain)
{
    // Startup makes a new manager and worker; no request is carried over from the first run.
    Module.ShutdownModule();
    Module.StartupModule();
    TSharedRef<IHttpRequest> Request = Module.CreateRequest();
    Request->SetURL(Server.Url("/hello"));
    const TSharedPtr<FOutcome> Outcome = Record(*Request);
    ASSERT_TRUE(Request->ProcessRequest());
    ASSERT_TRUE(TickUntil([&] { return Outcome->Calls > 0; }));
    EXPECT_EQ(Outcome->Code, 200);
}
} // namespace
