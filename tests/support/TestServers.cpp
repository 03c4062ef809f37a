/*
 * Reads key=value lines from the file named by VANTREL_TEST_SERVERS once, on first use, and gives
 * tests the loopback ports and the document root. The connection helpers build on that: connectRaw
 * dials the scripted port and sends the request line. The socket helpers below them reach past the
 * Socket class to its raw handle, with one branch for Winsock and one for POSIX.
 */
#include "TestServers.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

TestServers loadServers() {
    TestServers servers;
    const char* path = std::getenv("VANTREL_TEST_SERVERS");
    if (path == nullptr) {
        ADD_FAILURE() << "VANTREL_TEST_SERVERS is not set: run through ctest, or as "
                         "tests/servers/serve.py run -- <this program>";
        return servers;
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A line without '=' is skipped. "static_port=8080" splits into the key "static_port" and
        // the value 8080.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "docroot") {
#ifdef _WIN32
            // Wine's drive Z: is the root of the machine the servers run on.
            servers.docroot = "Z:" + line.substr(equals + 1);
#else
            servers.docroot = line.substr(equals + 1);
#endif
        }
        if (key == "static_port")
            servers.staticPort = static_cast<std::uint16_t>(value);
        else if (key == "scripted_port")
            servers.scriptedPort = static_cast<std::uint16_t>(value);
    }
    // A missing key and a value without digits both leave 0, because atoi yields 0 for such text.
    // A file that cannot be opened ends here too, since it gives no lines.
    if (servers.staticPort == 0 || servers.scriptedPort == 0)
        ADD_FAILURE() << "no server ports in " << path;
    return servers;
}

} // namespace

const TestServers& testServers() {
    // Loading happens in the first call, so its failure is recorded in the test running at that
    // moment. Later calls return the same object without reporting again.
    static const TestServers servers = loadServers();
    return servers;
}

std::uint32_t loopbackAddress() {
    return inetAddress("127.0.0.1");
}

void setReceiveTimeout(Socket& socket, int milliseconds) {
#ifdef _WIN32
    const DWORD timeout = static_cast<DWORD>(milliseconds);
    setsockopt(static_cast<SOCKET>(socket.get()), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof(timeout));
#else
    // POSIX wants seconds and microseconds where Winsock takes plain milliseconds: 1500 becomes 1
    // s and 500000 us.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
#endif
}

std::uint16_t localPort(Socket& socket) {
    sockaddr_in local{};
#ifdef _WIN32
    int length = sizeof(local);
    getsockname(static_cast<SOCKET>(socket.get()), reinterpret_cast<sockaddr*>(&local), &length);
#else
    socklen_t length = sizeof(local);
    getsockname(socket.get(), reinterpret_cast<sockaddr*>(&local), &length);
#endif
    return ntohs(local.sin_port);
}

void connectRaw(Socket& socket, const std::string& scenario) {
    socket.connectToAddress(loopbackAddress(), testServers().scriptedPort);
    setReceiveTimeout(socket, 5000);
    socket.send("RAW " + scenario + "\n");
}

std::string blobBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The i >> 8 term shifts each block of 256 bytes, which would otherwise repeat exactly: byte 0
    // is 0, byte 1 is 131, byte 256 is 1. A block read from the wrong offset can so be noticed.
    for (std::size_t i = 0; i < size; i++)
        bytes[i] = static_cast<char>((i * 131 + (i >> 8)) & 0xFF);
    return bytes;
}

void closeBehindBack(Socket& socket) {
#ifdef _WIN32
    closesocket(static_cast<SOCKET>(socket.get()));
#else
    close(socket.get());
#endif
}
