#pragma once

// The loopback servers of tests/servers/serve.py, found through VANTREL_TEST_SERVERS.

#include <chrono>
#include <cstdint>
#include <string>

#include "Network/Socket.hpp"

struct TestServers {
    std::uint16_t staticPort = 0;
    std::uint16_t scriptedPort = 0;
    std::string docroot; // the static server's folder, as this build's file functions name it
};

// Empty ports (and a test failure) when the servers are not running.
const TestServers& testServers();

std::uint32_t loopbackAddress();

// A recv on the socket gives up after this long instead of waiting forever.
void setReceiveTimeout(Socket& socket, int milliseconds);

// The local port a listening socket was bound to.
std::uint16_t localPort(Socket& socket);

// Connected to the scripted server, scenario requested ("RAW <name>"), receive timeout 5 s.
void connectRaw(Socket& socket, const std::string& scenario);

// The bytes of the static server's blob.bin.
std::string blobBytes(std::size_t size);

class Stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count(); }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// Closes the socket's handle without the socket knowing.
void closeBehindBack(Socket& socket);
