// TCP sockets on 127.0.0.1 at a port the system picks, for the tests that
// serve their own HTTP answers or need a port where nothing listens. Header
// only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

// A socket bound to a free loopback port, not listening; the port in *port.
inline int LoopbackSocket_Bind(int* port)
{
    int socketId = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return socketId;
}

// The same socket listening, with room for backlog waiting connections.
inline int LoopbackListener_Open(int backlog, int* port)
{
    int listener = LoopbackSocket_Bind(port);
    listen(listener, backlog);
    return listener;
}
