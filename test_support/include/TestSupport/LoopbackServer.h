#pragma once

// A real HTTP server on 127.0.0.1, on a port of its own, for every test that needs one. Its routes:
//   /hello                 200 "hello, world"
//   /status/<N>            status N, with a short body unless N is 204 or 304
//   /slow                  200 after SlowDelay (counted in SlowAnswers)
//   /hang                  200 after 3 s
//   /ping                  200 "pong" after PingDelay
//   /patch/<N>/<anything>  status N with "pong" after PingDelay: a patch server's base URL is
//                          Url("/patch/<N>/")
//   /gate                  200 once the test opens the gate (or after 10 s), counted in
//                          GateAnswerCount, so that "not answered yet" is told apart from
//                          "answered" without timing
//   /redirect/hello, /redirect/loop, /redirect/file (to file:///etc/passwd),
//   /redirect/ftp?port=<P> (to an ftp URL on that port)
//   /truncated             announces 100 bytes, sends 10, then drops the connection
//   anything else          200 "fallback <target>" (a proxy sees the whole target URL)
// Every request counts in Hits and is remembered as LastRequest. One request per connection: an idle
// keep-alive connection would hold up the server's shut-down for seconds.

#include "Containers/String.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

class FLoopbackServer
{
public:
    static constexpr std::chrono::milliseconds SlowDelay{300};
    static constexpr std::chrono::milliseconds PingDelay{120};

    FLoopbackServer();
    ~FLoopbackServer();
    FLoopbackServer(const FLoopbackServer&) = delete;
    FLoopbackServer& operator=(const FLoopbackServer&) = delete;

    FString Url(const std::string& PathAndQuery) const;
    std::string BaseUrl() const;

    void OpenGate();
    // Requests received so far, of any route.
    int Hits() const;
    int GateAnswerCount() const;
    // "<method> <target>" of the last request, the target as it came on the request line.
    std::string LastRequest() const;

    int Port = 0;
    std::atomic<int> SlowAnswers{0};

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};

// Loopback requests must not go through a proxy from the environment.
void BypassProxiesForLoopback();
