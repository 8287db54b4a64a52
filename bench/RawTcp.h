#pragma once

#include <cstddef>
#include <cstdint>

// Plain blocking TCP sockets on 127.0.0.1, without the session layer: the
// floor of the transport benchmarks, and a peer that counts the bytes a
// session puts on the wire. Every failure throws std::runtime_error.
namespace rawtcp {

// A listening socket on a free port of 127.0.0.1; the port is written back.
int listenLoopback(uint16_t& port);
int connectLoopback(uint16_t port);
int acceptOne(int listener);
// TCP_NODELAY, as the session layer sets it.
void noDelay(int socket);
void writeAll(int socket, const uint8_t* data, size_t size);
void readExactly(int socket, uint8_t* data, size_t size);
// Reads whatever has arrived without waiting; returns the byte count.
size_t drain(int socket);
void closeSocket(int socket);

} // namespace rawtcp
