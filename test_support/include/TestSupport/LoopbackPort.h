#pragma once

// A loopback port of the test's own: bound, so that nobody else takes it, and, if asked, listening, so
// that a connection shows up as a pending accept. A port that is bound but not listening refuses
// connections.
class FLocalPort
{
public:
    explicit FLocalPort(bool bListen);
    ~FLocalPort();
    FLocalPort(const FLocalPort&) = delete;
    FLocalPort& operator=(const FLocalPort&) = delete;

    bool HasPendingConnection() const;

    int Socket;
    int Port = 0;
};
