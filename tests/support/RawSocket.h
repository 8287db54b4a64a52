#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace testing_support {

// A plain non-blocking TCP socket connected to 127.0.0.1:port, for tests that
// write bytes no session would ever send. The kernel completes the handshake
// from the listen backlog, so this returns before the listener has accepted.
inline int connectRawSocket(uint16_t port, int receiveBufferSize = 0)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBufferSize > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferSize, sizeof receiveBufferSize);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

} // namespace testing_support
