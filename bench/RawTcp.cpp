/*
 * Opens loopback TCP connections and moves exact byte counts over them. listenLoopback must come
 * first, as it yields the port for connectLoopback; acceptOne then takes the connection from the
 * listener. One thread can make all three calls, since the kernel completes the handshake before
 * accept runs. The caller owns each returned descriptor and ends it with closeSocket.
 */
#include "RawTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace rawtcp {

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

int listenLoopback(uint16_t& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    check(listener >= 0, "socket");
    sockaddr_in address = loopback(0);
    check(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    check(listen(listener, 1) == 0, "listen");
    socklen_t length = sizeof address;
    // Port 0 in the bind left the choice to the kernel, so the real port has to be asked for.
    check(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0, "getsockname");
    port = ntohs(address.sin_port);
    return listener;
}

int connectLoopback(uint16_t port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    check(s >= 0, "socket");
    sockaddr_in address = loopback(port);
    check(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "connect");
    noDelay(s);
    return s;
}

int acceptOne(int listener)
{
    const int s = accept(listener, nullptr, nullptr);
    check(s >= 0, "accept");
    noDelay(s);
    return s;
}

void noDelay(int socket)
{
    const int on = 1;
    check(setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0, "setsockopt");
}

void writeAll(int socket, const uint8_t* data, size_t size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error here instead of a SIGPIPE that would end the process.
        const ssize_t written = send(socket, data, size, MSG_NOSIGNAL);
        check(written > 0, "send");
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void readExactly(int socket, uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t got = recv(socket, data, size, 0);
        // Zero means the peer closed before size bytes came, which fails too.
        check(got > 0, "recv");
        data += got;
        size -= static_cast<size_t>(got);
    }
}

size_t drain(int socket)
{
    size_t total = 0;
    uint8_t buffer[4096];
    for (;;) {
        // With nothing queued this returns -1 at once, so bytes still on their way are not
        // counted.
        const ssize_t got = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0)
            return total;
        total += static_cast<size_t>(got);
    }
}

void closeSocket(int socket) { close(socket); }

} // namespace rawtcp
