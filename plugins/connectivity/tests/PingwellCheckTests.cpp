#include "PingwellBPLibrary.h"
#include "PingwellTestReceiver.h"
#include "TestSupport/GameThread.h"
#include "TestSupport/LoopbackPort.h"
#include "TestSupport/LoopbackServer.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PingwellCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BypassProxiesForLoopback();
        // As the engine does at start-up: builds the packages, and with them the callback's signature.
        ProcessNewlyLoadedUObjects();
    }

    void SetUp() override { Server = std::make_unique<FLoopbackServer>(); }

    void TearDown() override
    {
        // Nothing of this test may still be in flight when the next one starts.
        Server->OpenGate();
        EXPECT_TRUE(TickUntilNoRequestPending());
        for (const TWeakObjectPtr<UPingReceiver>& Receiver : Receivers)
        {
            if (Receiver.IsValid())
            {
                Receiver->RemoveFromRoot();
            }
        }
        Server.reset();
    }

    // A rooted receiver that reports to Log; the fixture unroots it at the end.
    UPingReceiver* NewReceiver(FPingLog& Log)
    {
        UPingReceiver* Receiver = NewObject<UPingReceiver>();
        Receiver->AddToRoot();
        Receiver->Log = &Log;
        Receivers.emplace_back(Receiver);
        return Receiver;
    }

    // Checks URL with a callback to a new receiver and ticks until that check has reported.
    FPingLog CheckAndWait(const FString& URL)
    {
        FPingLog Log;
        UPingwellBPLibrary::CheckInternetConnection(URL, NewReceiver(Log)->MakeCallback());
        EXPECT_TRUE(TickUntil([&] { return !Log.Reports.empty(); }));
        EXPECT_TRUE(TickUntilNoRequestPending());
        return Log;
    }

    std::unique_ptr<FLoopbackServer> Server;
    std::vector<TWeakObjectPtr<UPingReceiver>> Receivers;
};

TEST_F(PingwellCheckTest, SlowOkAnswerIsOnlineWithItsLatencyOnTheGameThread)
{
    // The query is there to show that the URL reaches the server exactly as given.
    const FPingLog Log = CheckAndWait(Server->Url("/ping?probe=a%20b&n=1"));

    EXPECT_EQ(Server->LastRequest(), "GET /ping?probe=a%20b&n=1");
    ASSERT_EQ(Log.Reports.size(), 1u);
    const FPingReport& Report = Log.Reports[0];
    EXPECT_TRUE(Report.bIsOnline);
    // The server waits about 120 ms; the upper bound is generous for loaded machines.
    EXPECT_GE(Report.Latency, 100.0f);
    EXPECT_LE(Report.Latency, 5000.0f);
    // Both readings of the clock have millisecond resolution.
    EXPECT_NEAR(Report.Latency, std::round(Report.Latency), 0.01f);
    EXPECT_EQ(Report.Thread, std::this_thread::get_id());
}

TEST_F(PingwellCheckTest, OnlyStatus200IsOnline)
{
    struct FCase
    {
        int Status;
        bool bOnline;
    };
    // /status/N answers without a body: for 200 only the status counts.
    const FCase Cases[] = {{200, true}, {201, false}, {204, false}, {304, false}, {404, false}, {500, false}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Status);
        const FPingLog Log = CheckAndWait(Server->Url("/status/" + std::to_string(Case.Status)));
        ASSERT_EQ(Log.Reports.size(), 1u);
        EXPECT_EQ(Log.Reports[0].bIsOnline, Case.bOnline);
        if (Case.bOnline)
        {
            EXPECT_GE(Log.Reports[0].Latency, 0.0f);
            EXPECT_LE(Log.Reports[0].Latency, 5000.0f);
        }
        else
        {
            EXPECT_EQ(Log.Reports[0].Latency, 0.0f);
        }
    }
    EXPECT_EQ(Server->Hits(), static_cast<int>(std::size(Cases)));
}

TEST_F(PingwellCheckTest, UnreachableOrUnsendableUrlsReportOfflineOnce)
{
    const FLocalPort Closed(false);
    const std::string ServerHost = "127.0.0.1:" + std::to_string(Server->Port);
    const std::string Urls[] = {
        "http://127.0.0.1:" + std::to_string(Closed.Port) + "/ping",
        "ftp://" + ServerHost + "/ping",
        "file:///etc/hostname",
        "",
        "not a url",
        // Not trimmed by the check, so the leading blank stays and the URL is not sent.
        " http://" + ServerHost + "/ping",
    };
    for (const std::string& Url : Urls)
    {
        SCOPED_TRACE(Url);
        const FPingLog Log = CheckAndWait(FString::FromAscii(Url));
        ASSERT_EQ(Log.Reports.size(), 1u);
        EXPECT_FALSE(Log.Reports[0].bIsOnline);
        EXPECT_EQ(Log.Reports[0].Latency, 0.0f);
    }
    EXPECT_EQ(Server->Hits(), 0);
}

TEST_F(PingwellCheckTest, CallbackThatCannotRunStillSendsTheRequest)
{
    FPingLog Log;
    UPingReceiver* Receiver = NewReceiver(Log);
    FInternetConnectionCallback Unbound;
    FInternetConnectionCallback NoSuchFunction;
    NoSuchFunction.BindUFunction(Receiver, FString(TEXT("OnSomethingElse")));
    const FInternetConnectionCallback* Callbacks[] = {&Unbound, &NoSuchFunction};

    int Expected = 0;
    for (const FInternetConnectionCallback* Callback : Callbacks)
    {
        UPingwellBPLibrary::CheckInternetConnection(Server->Url("/status/200"), *Callback);
        ++Expected;
        EXPECT_TRUE(TickUntilNoRequestPending());
        EXPECT_EQ(Server->Hits(), Expected);
        EXPECT_EQ(Server->LastRequest(), "GET /status/200");
    }
    EXPECT_TRUE(Log.Reports.empty());
}

TEST_F(PingwellCheckTest, ReceiverDestroyedBeforeTheAnswerHearsNothing)
{
    FPingLog Log;
    UPingReceiver* Receiver = NewReceiver(Log);
    const TWeakObjectPtr<UPingReceiver> Weak(Receiver);
    UPingwellBPLibrary::CheckInternetConnection(Server->Url("/gate"), Receiver->MakeCallback());
    ASSERT_TRUE(TickUntil([&] { return Server->Hits() == 1; }));

    // The check's copy of the callback must not have kept the receiver alive.
    Receiver->RemoveFromRoot();
    Receiver->MarkAsGarbage();
    CollectGarbage();
    ASSERT_FALSE(Weak.IsValid());

    Server->OpenGate();
    ASSERT_TRUE(TickUntilNoRequestPending());
    EXPECT_EQ(Server->GateAnswerCount(), 1);
    EXPECT_TRUE(Log.Reports.empty());
}

TEST_F(PingwellCheckTest, CheckReturnsBeforeTheServerAnswers)
{
    FPingLog Log;
    UPingwellBPLibrary::CheckInternetConnection(Server->Url("/gate"), NewReceiver(Log)->MakeCallback());
    // A check that waited for its answer would only get here once the gate gave up.
    EXPECT_EQ(Server->GateAnswerCount(), 0);
    EXPECT_TRUE(Log.Reports.empty());

    ASSERT_TRUE(TickUntil([&] { return Server->Hits() == 1; }));
    EXPECT_TRUE(Log.Reports.empty());
    Server->OpenGate();
    ASSERT_TRUE(TickUntil([&] { return !Log.Reports.empty(); }));
    EXPECT_TRUE(Log.Reports[0].bIsOnline);
}

TEST_F(PingwellCheckTest, OverlappingChecksReportOnceEachWithTheirOwnResult)
{
    FPingLog Held;
    FPingLog Quick;
    UPingwellBPLibrary::CheckInternetConnection(Server->Url("/gate"), NewReceiver(Held)->MakeCallback());
    UPingwellBPLibrary::CheckInternetConnection(Server->Url("/status/404"),
                                                NewReceiver(Quick)->MakeCallback());

    // The later call's request ends first, and reports first.
    ASSERT_TRUE(TickUntil([&] { return !Quick.Reports.empty(); }));
    EXPECT_TRUE(Held.Reports.empty());
    Server->OpenGate();
    ASSERT_TRUE(TickUntil([&] { return !Held.Reports.empty(); }));
    ASSERT_TRUE(TickUntilNoRequestPending());

    ASSERT_EQ(Quick.Reports.size(), 1u);
    EXPECT_FALSE(Quick.Reports[0].bIsOnline);
    EXPECT_EQ(Quick.Reports[0].Latency, 0.0f);
    ASSERT_EQ(Held.Reports.size(), 1u);
    EXPECT_TRUE(Held.Reports[0].bIsOnline);
    EXPECT_GE(Held.Reports[0].Latency, 0.0f);
}
} // namespace
