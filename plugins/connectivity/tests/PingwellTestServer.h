#pragma once

// A real HTTP server on 127.0.0.1 for the connectivity tests. It counts the requests it receives and
// remembers the last one, and has a "gate" whose answer waits until the test opens it, so that a test
// can tell "not answered yet" apart from "answered" without relying on timing.

// TickUntil, TickFor and BypassProxiesForLoopback: the game-thread driver of the HTTP module's tests.
#include "../../../engine/http/tests/HttpTestServer.h"

#include "Containers/String.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FPingServer
{
public:
    // How long "/ping" waits before it answers 200.
    static constexpr std::chrono::milliseconds PingDelay{120};

    FPingServer()
    {
        Server.Get("/ping",
                   [this](const httplib::Request& Req, httplib::Response& Res)
                   {
                       Record(Req);
                       std::this_thread::sleep_for(PingDelay);
                       Res.set_content("pong", "text/plain");
                   });
        // Answers with that status and no body.
        Server.Get(R"(/status/(\d+))",
                   [this](const httplib::Request& Req, httplib::Response& Res)
                   {
                       Record(Req);
                       Res.status = std::stoi(Req.matches[1].str());
                   });
        // Answers 200 once the gate is open (or after a safety limit, so that a broken test cannot hang
        // the server's shut-down).
        Server.Get("/gate",
                   [this](const httplib::Request& Req, httplib::Response& Res)
                   {
                       Record(Req);
                       std::unique_lock Lock(Mutex);
                       GateChanged.wait_for(Lock, std::chrono::seconds(10), [this] { return bGateOpen; });
                       Res.set_content("through", "text/plain");
                       ++GateAnswers;
                   });
        // One request per connection: an idle keep-alive connection would hold up stop() for seconds.
        Server.set_keep_alive_max_count(1);
        Port = Server.bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs.
        while (!Server.is_running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~FPingServer()
    {
        OpenGate();
        Server.stop();
        Thread.join();
    }

    FPingServer(const FPingServer&) = delete;
    FPingServer& operator=(const FPingServer&) = delete;

    FString Url(const std::string& PathAndQuery) const
    {
        return FString::FromAscii("http://127.0.0.1:" + std::to_string(Port) + PathAndQuery);
    }

    void OpenGate()
    {
        {
            std::lock_guard Lock(Mutex);
            bGateOpen = true;
        }
        GateChanged.notify_all();
    }

    // Requests received so far (of any route).
    int Hits() const { return HitCount.load(); }
    // Answers the gate has given so far.
    int GateAnswerCount() const { return GateAnswers.load(); }
    // "<method> <target>" of the last request, the target as it came on the request line.
    std::string LastRequest() const
    {
        std::lock_guard Lock(Mutex);
        return Last;
    }

    int Port = 0;

private:
    void Record(const httplib::Request& Req)
    {
        {
            std::lock_guard Lock(Mutex);
            Last = Req.method + " " + Req.target;
        }
        ++HitCount;
    }

    httplib::Server Server;
    std::thread Thread;
    mutable std::mutex Mutex;
    std::condition_variable GateChanged;
    bool bGateOpen = false;
    std::string Last;
    std::atomic<int> HitCount{0};
    std::atomic<int> GateAnswers{0};
};

// Ticks the game thread until the HTTP module has no request in flight, so that every completion
// delegate that will ever run has run.
inline bool TickUntilNoRequestPending()
{
    return TickUntil([] { return FHttpModule::Get().GetPendingRequestCount() == 0; });
}
