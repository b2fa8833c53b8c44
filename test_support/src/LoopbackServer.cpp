/*
 * Runs an HTTP server on the loopback address in a thread of its own, with routes that answer
 * plainly, late, on a signal, with redirects or with a body cut short. The constructor registers
 * the routes, binds a free port, starts the accept loop and returns once it runs. The handlers run
 * on the server's threads while tests ask for counts and the last request, so what they share sits
 * behind a mutex or in atomics. The destructor releases waiting handlers before it stops and
 * joins.
 */
#include "TestSupport/LoopbackServer.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

// Mutex guards bGateOpen and Last. HitCount and GateAnswers are atomic, so they can be read
// without it.
struct FLoopbackServer::FImpl
{
    httplib::Server Server;
    std::thread Thread;
    mutable std::mutex Mutex;
    std::condition_variable GateChanged;
    bool bGateOpen = false;
    std::string Last;
    std::atomic<int> HitCount{0};
    std::atomic<int> GateAnswers{0};
};

FLoopbackServer::FLoopbackServer() : Impl(std::make_unique<FImpl>())
{
    httplib::Server& Server = Impl->Server;
    // Runs before a route is chosen, so a request counts as a hit on arrival, even while /gate
    // still holds it. Last is stored before the count rises: whoever sees the new count finds that
    // request or a later one. Returning Unhandled lets the routes answer as usual.
    Server.set_pre_routing_handler(
        [this](const httplib::Request& Req, httplib::Response&)
        {
            {
                std::lock_guard Lock(Impl->Mutex);
                Impl->Last = Req.method + " " + Req.target;
            }
            ++Impl->HitCount;
            return httplib::Server::HandlerResponse::Unhandled;
        });
    Server.Get("/hello", [](const httplib::Request&, httplib::Response& Res)
               { Res.set_content("hello, world", "text/plain"); });
    Server.Get(R"(/status/(\d+))",
               [](const httplib::Request& Req, httplib::Response& Res)
               {
                   // The status comes from the path: /status/404 answers 404. HTTP allows no body
                   // with 204 and 304, so those two get none.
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
                   // Counted after the delay, when the answer has been filled in, which says
                   // nothing about whether the client has received it.
                   ++SlowAnswers;
               });
    Server.Get("/hang",
               [](const httplib::Request&, httplib::Response& Res)
               {
                   std::this_thread::sleep_for(std::chrono::seconds(3));
                   Res.set_content("late", "text/plain");
               });
    Server.Get("/ping",
               [](const httplib::Request&, httplib::Response& Res)
               {
                   std::this_thread::sleep_for(PingDelay);
                   Res.set_content("pong", "text/plain");
               });
    // The first number is the status and the rest of the path is free: /patch/503/a/b answers 503
    // with "pong" after PingDelay.
    Server.Get(R"(/patch/(\d+)/.*)",
               [](const httplib::Request& Req, httplib::Response& Res)
               {
                   std::this_thread::sleep_for(PingDelay);
                   Res.status = std::stoi(Req.matches[1].str());
                   Res.set_content("pong", "text/plain");
               });
    Server.Get("/gate",
               [this](const httplib::Request&, httplib::Response& Res)
               {
                   std::unique_lock Lock(Impl->Mutex);
                   // Waiting releases the mutex, so other requests and OpenGate can go on. An open
                   // gate lets the request through at once; a closed one holds it for ten seconds
                   // at most, after which it is answered and counted all the same.
                   Impl->GateChanged.wait_for(Lock, std::chrono::seconds(10),
                                              [this] { return Impl->bGateOpen; });
                   Res.set_content("through", "text/plain");
                   ++Impl->GateAnswers;
               });
    Server.Get("/redirect/hello",
               [](const httplib::Request&, httplib::Response& Res) { Res.set_redirect("/hello"); });
    Server.Get("/redirect/ftp", [](const httplib::Request& Req, httplib::Response& Res)
               { Res.set_redirect("ftp://127.0.0.1:" + Req.get_param_value("port") + "/pub/file"); });
    Server.Get("/redirect/file", [](const httplib::Request&, httplib::Response& Res)
               { Res.set_redirect("file:///etc/passwd"); });
    // Points to itself, so a client that follows redirects gets out only by its own limit.
    Server.Get("/redirect/loop",
               [](const httplib::Request&, httplib::Response& Res) { Res.set_redirect("/redirect/loop"); });
    Server.Get("/truncated",
               [](const httplib::Request&, httplib::Response& Res)
               {
                   // Announces 100 bytes, writes ten and returns false, which makes the library
                   // give up the response: the client is left 90 bytes short of the announced
                   // length.
                   Res.set_content_provider(100, "text/plain",
                                            [](size_t, size_t, httplib::DataSink& Sink)
                                            {
                                                Sink.write("0123456789", 10);
                                                return false;
                                            });
               });
    // Routes are tried in the order they were added, so this catch-all must stay last or it would
    // hide those after it. It echoes the query too: /a?b=1 gives "fallback /a?b=1".
    Server.Get(".*", [](const httplib::Request& Req, httplib::Response& Res)
               { Res.set_content("fallback " + Req.target, "text/plain"); });

    // One request per connection, so a client has to connect anew for the next one.
    Server.set_keep_alive_max_count(1);
    // The socket listens once bound, so connections queue up before the accept loop runs.
    Port = Server.bind_to_any_port("127.0.0.1");
    // Started only after the routes and Port are set, since from here on requests are served
    // concurrently.
    Impl->Thread = std::thread([this] { Impl->Server.listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so a fast test could otherwise hang in join.
    while (!Server.is_running())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FLoopbackServer::~FLoopbackServer()
{
    // The gate opens first, or a handler waiting there could hold up the shutdown until its ten
    // seconds are over. The join must come before Impl goes, because the thread uses Impl->Server.
    OpenGate();
    Impl->Server.stop();
    Impl->Thread.join();
}

FString FLoopbackServer::Url(const std::string& PathAndQuery) const
{
    return FString::FromAscii(BaseUrl() + PathAndQuery);
}

std::string FLoopbackServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(Port);
}

void FLoopbackServer::OpenGate()
{
    {
        // Set under the mutex, so a handler that has just found the gate closed cannot miss the
        // notification before it starts to wait. The gate then stays open for later requests.
        std::lock_guard Lock(Impl->Mutex);
        Impl->bGateOpen = true;
    }
    Impl->GateChanged.notify_all();
}

int FLoopbackServer::Hits() const
{
    return Impl->HitCount.load();
}

int FLoopbackServer::GateAnswerCount() const
{
    return Impl->GateAnswers.load();
}

// Method and target, as in "GET /hello?x=1"; empty before the first request. Copied under the lock
// because a server thread may be replacing it.
std::string FLoopbackServer::LastRequest() const
{
    std::lock_guard Lock(Impl->Mutex);
    return Impl->Last;
}

// Sets both spellings, since clients differ in which they read, and overwrites earlier values. The
// change lasts for the whole process and is inherited by programs started later with its
// environment.
void BypassProxiesForLoopback()
{
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
}
