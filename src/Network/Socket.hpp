#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Network/Exceptions.hpp"
#include "Network/RequestBounds.hpp"

#ifdef _WIN32
using SocketHandle = std::uintptr_t; // SOCKET
#else
using SocketHandle = int;
#endif

constexpr SocketHandle invalidSocketHandle = static_cast<SocketHandle>(-1);

// Same layout as sockaddr_in, so that this header needs no system headers.
struct SocketAddress {
    std::uint16_t family;
    std::uint16_t port;    // network byte order
    std::uint32_t address; // network byte order
    std::uint8_t zero[8];
};
static_assert(sizeof(SocketAddress) == 16);

// "WSAGetLastError <code>: <system message>".
std::string getLastSocketErrorText(int code);

// inet_addr: a dotted IPv4 address in network byte order, or inetAddressNone.
constexpr std::uint32_t inetAddressNone = 0xFFFFFFFFu;
std::uint32_t inetAddress(const std::string& text);

// "a.b.c.d" of an address in network byte order.
std::string dottedAddress(std::uint32_t address);

class Socket {
public:
    // Called by readUntilIdle with everything received so far after each receive; true ends the
    // read at once. It may throw to abandon the read.
    using CompletionCheck = std::function<bool(std::string_view received)>;

    // Called by readBlocksUntilIdle with each block as it arrives; true ends the read at once. It may
    // throw to abandon the read.
    using BlockSink = std::function<bool(std::string_view block)>;

    static constexpr int readBlockSize = 1024;
    // What one receive of readUntilIdle may take: large, so that a download costs few system calls.
    static constexpr int receiveBufferSize = 1024 * 1024;
    static constexpr int idleWaitSeconds = 1;
    static constexpr int silentWaitBudget = 11;

    Socket();
    Socket(SocketHandle handle, const SocketAddress& address);
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    virtual ~Socket();

    virtual void connectToAddress(std::uint32_t address, std::uint16_t port);
    virtual void connectToHost(const std::string& host, std::uint16_t port);
    virtual void disconnect();
    virtual void send(const std::string& data);
    virtual std::string read(int count);
    virtual std::string readUntilIdle(const CompletionCheck& isComplete = {});
    // The same reading, each block handed on instead of kept.
    virtual void readBlocksUntilIdle(const BlockSink& sink);

    // The deadline and cancel flag of the request this socket serves: connecting and reading fail
    // with RequestTimeoutException or RequestCancelledException once either says so (checked at
    // least every waitSliceMilliseconds). A new socket has none.
    void setBounds(const RequestBounds& bounds);
    static constexpr int waitSliceMilliseconds = 100;

    bool isOpen();
    bool isClosed();
    SocketHandle get() const;
    const SocketAddress& getAddress() const;
    void setNotOwned(bool notOwned);

    void listen(std::uint16_t port);
    Socket accept();

private:
    bool _notOwned;
    SocketHandle _handle;
    bool _opened;
    SocketAddress _address;
    RequestBounds _bounds{RequestClock::time_point::max()};
};
