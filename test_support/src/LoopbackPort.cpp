/*
 * Holds a TCP port on the loopback address, listening or merely bound, and can tell whether a
 * client has connected to it.
 */
#include "TestSupport/LoopbackPort.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FLocalPort::FLocalPort(bool bListen) : Socket(socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof(Address);
    // The port in Address is still zero, so the system picks a free one; getsockname then reads
    // back which.
    bind(Socket, reinterpret_cast<sockaddr*>(&Address), Length);
    getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
    Port = ntohs(Address.sin_port);
    if (bListen)
    {
        listen(Socket, 4);
    }
}

FLocalPort::~FLocalPort()
{
    close(Socket);
}

bool FLocalPort::HasPendingConnection() const
{
    pollfd Poll{Socket, POLLIN, 0};
    // A zero timeout makes this a look, not a wait: a listening socket is readable once a
    // connection awaits accept.
    return poll(&Poll, 1, 0) > 0;
}
