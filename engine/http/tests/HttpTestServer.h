#pragma once

// A real HTTP server on 127.0.0.1 for the HTTP module's tests, and a small driver that ticks the game
// thread the way the engine loop does.

#include "Containers/String.h"
#include "Containers/Ticker.h"
#include "HttpModule.h"

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

class FLoopbackServer
{
public:
    // The delay of "/slow", long enough that an answer before ProcessRequest returns would show.
    static constexpr std::chrono::milliseconds SlowDelay{300};

    FLoopbackServer()
    {
        Server.Get("/hello", [](const httplib::Request&, httplib::Response& Res)
                   { Res.set_content("hello, world", "text/plain"); });
        Server.Get(R"(/status/(\d+))",
                   [](const httplib::Request& Req, httplib::Response& Res)
                   {
                       Res.status = std::stoi(Req.matches[1].str());
                       if (Res.status != 204 && Res.status != 304)
                       {
                           Res.set_content("status body", "text/plain");
                       }
                   });
        Server.Get("/slow",
                   [this](const httplib::Request&, httplib::Response& Res)
                   {
                       std::this_thread::sleep_for(SlowDelay);
                       Res.set_content("slow", "text/plain");
                       ++SlowAnswers;
                   });
        Server.Get("/hang",
                   [](const httplib::Request&, httplib::Response& Res)
                   {
                       std::this_thread::sleep_for(std::chrono::seconds(3));
                       Res.set_content("late", "text/plain");
                   });
        Server.Get("/redirect/hello",
                   [](const httplib::Request&, httplib::Response& Res) { Res.set_redirect("/hello"); });
        // To an ftp URL on the port given as "port", where a test may be listening.
        Server.Get("/redirect/ftp", [](const httplib::Request& Req, httplib::Response& Res)
                   { Res.set_redirect("ftp://127.0.0.1:" + Req.get_param_value("port") + "/pub/file"); });
        Server.Get("/redirect/file", [](const httplib::Request&, httplib::Response& Res)
                   { Res.set_redirect("file:///etc/passwd"); });
        Server.Get("/redirect/loop", [](const httplib::Request&, httplib::Response& Res)
                   { Res.set_redirect("/redirect/loop"); });
        // Announces 100 bytes, sends 10, then drops the connection.
        Server.Get("/truncated",
                   [](const httplib::Request&, httplib::Response& Res)
                   {
                       Res.set_content_provider(100, "text/plain",
                                                [](size_t, size_t, httplib::DataSink& Sink)
                                                {
                                                    Sink.write("0123456789", 10);
                                                    return false;
                                                });
                   });
        // Anything else, for the proxy test: a proxy sees the whole target URL.
        Server.Get(".*", [](const httplib::Request& Req, httplib::Response& Res)
                   { Res.set_content("fallback " + Req.target, "text/plain"); });

        // The socket listens once bound, so connections queue up before the accept loop runs.
        Port = Server.bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so a fast test could otherwise hang in join.
        while (!Server.is_running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~FLoopbackServer()
    {
        Server.stop();
        Thread.join();
    }

    FString Url(const std::string& Path) const
    {
        return FString::FromAscii("http://127.0.0.1:" + std::to_string(Port) + Path);
    }

    int Port = 0;
    std::atomic<int> SlowAnswers{0};

private:
    httplib::Server Server;
    std::thread Thread;
};

// Ticks the core ticker, as the engine loop does, until Done holds or the limit passes.
inline bool TickUntil(const std::function<bool()>& Done,
                      std::chrono::milliseconds Limit = std::chrono::seconds(10))
{
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Done() && std::chrono::steady_clock::now() < Deadline)
    {
        FTSTicker::GetCoreTicker().Tick(0.01f);
        FTSTicker::WaitForWork(0.01);
    }
    return Done();
}

// Ticks for a fixed time, to show that something does not happen.
inline void TickFor(std::chrono::milliseconds Duration)
{
    TickUntil([] { return false; }, Duration);
}

// What one request's completion delegate saw.
struct FOutcome
{
    int Calls = 0;
    bool bConnected = false;
    bool bHasResponse = false;
    int32 Code = -1;
    FString Body;
    FString EffectiveUrl;
    FHttpRequestPtr Request;
    std::thread::id Thread;
};

// Binds a delegate that records into a fresh outcome. The delegate holds the outcome weakly: the outcome
// keeps the request, whose delegate must not keep the outcome in turn.
inline TSharedPtr<FOutcome> Record(IHttpRequest& Request)
{
    auto Outcome = MakeShared<FOutcome>();
    Request.OnProcessRequestComplete().BindLambda(
        [WeakOutcome = TWeakPtr<FOutcome>(Outcome)](FHttpRequestPtr Req, FHttpResponsePtr Response,
                                                    bool bConnected)
        {
            const TSharedPtr<FOutcome> Outcome = WeakOutcome.Pin();
            if (!Outcome.IsValid())
            {
                return;
            }
            ++Outcome->Calls;
            Outcome->bConnected = bConnected;
            Outcome->bHasResponse = Response.IsValid();
            if (Response.IsValid())
            {
                Outcome->Code = Response->GetResponseCode();
                Outcome->Body = Response->GetContentAsString();
                Outcome->EffectiveUrl = Response->GetEffectiveURL();
            }
            Outcome->Request = Req;
            Outcome->Thread = std::this_thread::get_id();
        });
    return Outcome;
}

// Loopback requests must not go through a proxy from the environment.
inline void BypassProxiesForLoopback()
{
    setenv("no_proxy", "127.0.0.1,localhost", 1);
}

// A loopback port of the test's own: bound (so nobody else takes it) and, if asked, listening, so that
// a connection shows up as a pending accept.
class FLocalPort
{
public:
    explicit FLocalPort(bool bListen) : Socket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof(Address);
        bind(Socket, reinterpret_cast<sockaddr*>(&Address), Length);
        getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
        Port = ntohs(Address.sin_port);
        if (bListen)
        {
            listen(Socket, 4);
        }
    }
    ~FLocalPort() { close(Socket); }
    FLocalPort(const FLocalPort&) = delete;
    FLocalPort& operator=(const FLocalPort&) = delete;
    bool HasPendingConnection() const
    {
        pollfd Poll{Socket, POLLIN, 0};
        return poll(&Poll, 1, 0) > 0;
    }
    int Socket;
    int Port = 0;
};
