/*
 * Wraps one IPv4 TCP handle: small platform helpers come first, then a Socket class that is the
 * same everywhere. A client sets its bounds, connects, sends, then reads by count or until the
 * peer falls silent; a server calls listen and then accept. Connecting and the idle reading wait
 * in short slices and test the bounds in between, while send and read simply block. The helpers
 * report failures as codes or flags, which the methods turn into exceptions with readable text.
 * _notOwned decides whether disconnect closes the handle.
 */
#include "Network/Socket.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

// The platform layer: Windows Sockets 2 on Windows, BSD sockets elsewhere.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

namespace {

using AddressLength = int;
constexpr int sendFlags = 0;

int lastSocketError() {
    return WSAGetLastError();
}

bool isWouldBlock(int code) {
    return code == WSAEWOULDBLOCK;
}

void closeHandle(SocketHandle handle) {
    closesocket(static_cast<SOCKET>(handle));
}

// 1 readable, 0 timed out, -1 error (the code is left for lastSocketError).
int waitReadable(SocketHandle handle, int firstArgument, long milliseconds) {
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(static_cast<SOCKET>(handle), &readSet);
    // Whole seconds and the rest in microseconds: 1500 ms gives 1 and 500000.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int result = select(firstArgument, &readSet, nullptr, nullptr, &timeout);
    if (result == SOCKET_ERROR)
        return -1;
    return result > 0 ? 1 : 0;
}

// A connect under way: 1 when it ended (well or not: ask connectError), 0 still pending, -1 error.
int waitConnected(SocketHandle handle, long milliseconds) {
    fd_set writeSet;
    fd_set failSet; // Windows Sockets reports a failed connect here, not as writable
    FD_ZERO(&writeSet);
    FD_ZERO(&failSet);
    FD_SET(static_cast<SOCKET>(handle), &writeSet);
    FD_SET(static_cast<SOCKET>(handle), &failSet);
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int result = select(0, nullptr, &writeSet, &failSet, &timeout);
    if (result == SOCKET_ERROR)
        return -1;
    return result > 0 ? 1 : 0;
}

bool setBlocking(SocketHandle handle, bool blocking) {
    // FIONBIO takes a nonzero value to switch blocking off, hence the reversed sense.
    u_long mode = blocking ? 0 : 1;
    return ioctlsocket(static_cast<SOCKET>(handle), FIONBIO, &mode) == 0;
}

bool isConnectPending(int code) {
    // These codes mean that the connect has started and its result is still to come, not that it
    // failed.
    return code == WSAEWOULDBLOCK || code == WSAEINPROGRESS;
}

bool startSockets() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

struct Resolved {
    bool found;
    std::uint32_t address;
    int error;
};

Resolved resolveHost(const std::string& host) {
    // The entry belongs to Windows Sockets and the thread's next lookup may overwrite it, so the
    // address is copied out and nothing is freed.
    const hostent* entry = gethostbyname(host.c_str());
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == nullptr)
        return {false, 0, WSAGetLastError()};
    std::uint32_t address;
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    return {true, address, 0};
}

std::string resolveErrorText(int code) {
    return getLastSocketErrorText(code);
}

} // namespace

std::string getLastSocketErrorText(int code) {
    std::string text = "WSAGetLastError " + std::to_string(code) + ": ";
    // FormatMessageW allocates the text itself and stores its pointer here, so LocalFree must
    // release it. If there is no message the pointer stays null and the result is just the prefix
    // with the code.
    LPWSTR buffer = nullptr;
    const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
            static_cast<DWORD>(code), LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (buffer != nullptr) {
        for (DWORD i = 0; i < length; i++)
            text += static_cast<char>(buffer[i] & 0xFF);
        LocalFree(buffer);
    }
    return text;
}

std::uint32_t inetAddress(const std::string& text) {
    return static_cast<std::uint32_t>(inet_addr(text.c_str()));
}

#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

using AddressLength = socklen_t;
#ifdef MSG_NOSIGNAL
constexpr int sendFlags = MSG_NOSIGNAL; // a closed peer gives an error, not SIGPIPE
#else
constexpr int sendFlags = 0;
#endif

int lastSocketError() {
    return errno;
}

bool isWouldBlock(int code) {
    return code == EWOULDBLOCK || code == EAGAIN;
}

void closeHandle(SocketHandle handle) {
    ::close(handle);
}

// poll instead of select: no FD_SETSIZE limit on the handle value.
int waitFor(SocketHandle handle, short events, long milliseconds) {
    if (handle < 0) { // poll would skip it; select would fail
        errno = EBADF;
        return -1;
    }
    pollfd entry{handle, events, 0};
    int result;
    // A signal that interrupts the wait starts it again instead of looking like a broken socket.
    do {
        result = ::poll(&entry, 1, static_cast<int>(milliseconds));
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return -1;
    // poll reports a bad handle as an event, not as a failure, so it is turned into the -1 that
    // isOpen looks for. A hang-up or error event still counts as ready: the recv or connectError
    // that follows finds the reason.
    if (result > 0 && (entry.revents & POLLNVAL)) {
        errno = EBADF;
        return -1;
    }
    return result > 0 ? 1 : 0;
}

int waitReadable(SocketHandle handle, int /*firstArgument*/, long milliseconds) {
    return waitFor(handle, POLLIN, milliseconds);
}

// A connect under way: 1 when it ended (well or not: ask connectError), 0 still pending, -1 error.
int waitConnected(SocketHandle handle, long milliseconds) {
    return waitFor(handle, POLLOUT, milliseconds);
}

bool setBlocking(SocketHandle handle, bool blocking) {
    // The current flags are read first, so that changing O_NONBLOCK leaves the others as they
    // were.
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags < 0)
        return false;
    return ::fcntl(handle, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

bool isConnectPending(int code) {
    // A connect interrupted by a signal goes on in the background, so EINTR is waited out like
    // EINPROGRESS.
    return code == EINPROGRESS || code == EINTR;
}

bool startSockets() {
    return true;
}

struct Resolved {
    bool found;
    std::uint32_t address;
    int error;
};

// getaddrinfo rather than gethostbyname: the callers resolve on several threads at once.
Resolved resolveHost(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0 || list == nullptr)
        return {false, 0, rc != 0 ? rc : EAI_NONAME};
    std::uint32_t address;
    // Copied before freeaddrinfo releases the list it sits in. The first entry is taken, and the
    // address stays in network byte order.
    std::memcpy(&address, &reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr, sizeof(address));
    freeaddrinfo(list);
    return {true, address, 0};
}

std::string resolveErrorText(int code) {
    // getaddrinfo has its own error codes, which the errno texts would describe wrongly.
    return "WSAGetLastError " + std::to_string(code) + ": " + gai_strerror(code);
}

} // namespace

std::string getLastSocketErrorText(int code) {
    return "WSAGetLastError " + std::to_string(code) + ": " + std::system_category().message(code);
}

std::uint32_t inetAddress(const std::string& text) {
    return static_cast<std::uint32_t>(inet_addr(text.c_str()));
}

#endif

namespace {

constexpr int alreadyOpenedFirstArgument = 0; // select's first argument when probing
constexpr int readFirstArgument = 64;         // and when waiting for data

std::string lastErrorText() {
    return getLastSocketErrorText(lastSocketError());
}

// The pending error of a connect that ended.
int connectError(SocketHandle handle) {
    int code = 0;
    AddressLength length = sizeof(code);
    // A code of 0 means the connect succeeded. Reading SO_ERROR also clears it, so the value has
    // to be kept. If the query itself fails, its own error is returned.
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &length) != 0)
        return lastSocketError();
    return code;
}

// How long the next wait may last: at most `wanted`, one slice, and what is left of the bounds.
long waitMilliseconds(const RequestBounds& bounds, RequestClock::duration wanted) {
    // Without a deadline end() lies at the maximum and the slice decides: a wanted second becomes
    // 100 ms. With 30.2 ms left the result is 31.
    const auto left = bounds.end() - RequestClock::now();
    auto wait = std::min<RequestClock::duration>(wanted, std::chrono::milliseconds(Socket::waitSliceMilliseconds));
    if (left < wait)
        wait = left;
    // Rounded up and at least 1, so that a remainder below a millisecond, or a deadline just
    // passed, does not become a zero wait and a busy loop.
    const long milliseconds = static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    return milliseconds < 1 ? 1 : milliseconds;
}

SocketAddress fromSockaddr(const sockaddr_in& address) {
    SocketAddress result;
    static_assert(sizeof(result) == sizeof(address));
    std::memcpy(&result, &address, sizeof(result));
    return result;
}

} // namespace

std::string dottedAddress(std::uint32_t address) {
    unsigned char bytes[4];
    std::memcpy(bytes, &address, sizeof(bytes));
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

Socket::Socket() : _notOwned(false), _handle(invalidSocketHandle), _opened(false), _address{} {
    if (!startSockets())
        throw WSAStartupFailedException(lastErrorText());
}

// Takes over a handle that is already connected, such as one from accept, and closes it at the end
// unless setNotOwned(true) is called.
Socket::Socket(SocketHandle handle, const SocketAddress& address) : Socket() {
    _handle = handle;
    _address = address;
    _opened = true;
}

Socket::Socket(Socket&& other) noexcept
        : _notOwned(false), _handle(other._handle), _opened(other.isOpen()), _address(other._address),
          _bounds(other._bounds) {
    // The source keeps the handle value and may still look open, but its disconnect no longer
    // closes it. The connection is thus closed once, by the new object.
    other._notOwned = true;
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this == &other)
        return *this;
    // The old connection has to be closed before its handle value is overwritten below.
    if (!_notOwned && isOpen())
        disconnect();
    _notOwned = false;
    _handle = other._handle;
    _opened = other.isOpen();
    _address = other._address;
    _bounds = other._bounds;
    other._notOwned = true;
    return *this;
}

Socket::~Socket() {
    Socket::disconnect();
}

void Socket::connectToAddress(std::uint32_t address, std::uint16_t port) {
    if (isOpen())
        throw AlreadyOpenedException("This socket is already opened");
    _handle = static_cast<SocketHandle>(::socket(AF_INET, SOCK_STREAM, 0));
    if (_handle == invalidSocketHandle)
        throw SocketCreationErrorException(lastErrorText());

    // The object stays closed after a failure, so nothing else would ever release this handle.
    const auto abandon = [this] {
        closeHandle(_handle);
        _handle = invalidSocketHandle;
    };
    // The code comes in as an argument, read before abandon runs, because closing the handle may
    // overwrite the last error.
    const auto fail = [&](int code) {
        abandon();
        throw ConnectException("Cannot connect to " + dottedAddress(address) + ": " + getLastSocketErrorText(code));
    };

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    std::memcpy(&peer.sin_addr, &address, sizeof(address));
    // Without blocking, so that the request's deadline and cancel flag also bound the connect.
    if (!setBlocking(_handle, false))
        fail(lastSocketError());
    if (::connect(_handle, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) < 0) {
        const int code = lastSocketError();
        if (!isConnectPending(code))
            fail(code);
        // A pass waits for one slice at most, then looks at the bounds again. When that check
        // throws, the handle is closed before the exception goes on.
        for (;;) {
            try {
                checkRequestBounds(_bounds);
            } catch (...) {
                abandon();
                throw;
            }
            const int ready = waitConnected(_handle, waitMilliseconds(_bounds, RequestClock::duration::max()));
            if (ready < 0)
                fail(lastSocketError());
            if (ready > 0) {
                if (const int result = connectError(_handle); result != 0)
                    fail(result);
                break;
            }
        }
    }
    // send and read count on a blocking handle: without this they would take a would-block result
    // for a lost connection.
    if (!setBlocking(_handle, true))
        fail(lastSocketError());
    _opened = true;
}

void Socket::connectToHost(const std::string& host, std::uint16_t port) {
    if (isOpen())
        throw AlreadyOpenedException("This socket is already opened");
    const Resolved resolved = resolveHost(host);
    if (!resolved.found)
        throw HostNotFoundException("Cannot find host '" + host + "'" + ": " + resolveErrorText(resolved.error));
    connectToAddress(resolved.address, port);
}

void Socket::disconnect() {
    if (!isOpen())
        return;
    // A handle that is not owned is left open for its other holder; this object merely counts as
    // closed. A second call returns early, so the handle is not closed twice.
    if (!_notOwned)
        closeHandle(_handle);
    _opened = false;
}

void Socket::send(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // The system may take less than it is offered, so the loop resumes after the bytes already
        // sent. The cap keeps the length within an int.
        const std::size_t rest = std::min<std::size_t>(data.size() - sent, 0x7FFFFFFF);
        const auto result = ::send(_handle, data.data() + sent, static_cast<int>(rest), sendFlags);
        if (result <= 0)
            throw EOFException(lastErrorText());
        sent += static_cast<std::size_t>(result);
    }
}

std::string Socket::read(int count) {
    std::string result;
    char buffer[readBlockSize];
    while (count != 0) {
        // A negative count becomes a huge unsigned value, so a full block is asked for. A count of
        // 1500 asks for 1024 bytes and then, if they all came at once, for 476.
        const unsigned wanted = std::min<unsigned>(readBlockSize, static_cast<unsigned>(count));
        const auto received = ::recv(_handle, buffer, static_cast<int>(wanted), 0);
        // A close or an error is the normal end of an open-ended read. A fixed count that is not
        // reached throws, and the bytes read so far are dropped.
        if (received <= 0) {
            if (count < 0)
                return result;
            throw EOFException(lastErrorText());
        }
        result.append(buffer, static_cast<std::size_t>(received));
        // A negative count means "until the peer closes" and stays negative.
        if (count > 0)
            count -= static_cast<int>(received);
    }
    return result;
}

std::string Socket::readUntilIdle(const CompletionCheck& isComplete) {
    std::string result;
    // The check gets the whole text so far, not just the new block, so it can find an end marker
    // split across two receives. Without a check the reading goes on until silence or a close.
    readBlocksUntilIdle([&](std::string_view block) {
        result.append(block);
        return isComplete && isComplete(result);
    });
    return result;
}

void Socket::readBlocksUntilIdle(const BlockSink& sink) {
    bool received = false;
    // One silent second once data has come; before that, the whole budget of silent seconds.
    RequestClock::time_point lastData = RequestClock::now();
    // On the heap: a worker thread's stack is no place for this, and one allocation a request is nothing.
    const std::unique_ptr<char[]> buffer(new char[receiveBufferSize]);
    for (;;) {
        checkRequestBounds(_bounds);
        const RequestClock::duration idle =
                std::chrono::seconds(received ? idleWaitSeconds : idleWaitSeconds * silentWaitBudget);
        // Before any data 11 silent seconds end the reading, afterwards 1 second does. Both return
        // normally, possibly with nothing received; a timeout exception comes from the bounds
        // check above.
        const RequestClock::duration silent = RequestClock::now() - lastData;
        if (silent >= idle)
            return;
        // The wait is cut into slices, so that the deadline and the cancel flag are seen in time.
        const int ready = waitReadable(_handle, readFirstArgument, waitMilliseconds(_bounds, idle - silent));
        if (ready < 0)
            throw EOFException(lastErrorText());
        if (ready == 0)
            continue;
        const auto count = ::recv(_handle, buffer.get(), receiveBufferSize, 0);
        if (count < 0) {
            const int code = lastSocketError();
            if (isWouldBlock(code))
                return;
            throw EOFException(getLastSocketErrorText(code));
        }
        if (count == 0)
            return;
        received = true;
        lastData = RequestClock::now();
        // Data pushes back this socket's own copy of the deadline: 65536 bytes at an allowance of
        // 32768 earn 2 s. The product needs long long, since a full buffer times 1000000 exceeds
        // 32 bits. A deadline at the maximum is left alone, because adding to it would overflow.
        // hardDeadline does not move.
        if (_bounds.allowancePerSecond != 0 && _bounds.deadline != RequestClock::time_point::max())
            _bounds.deadline += std::chrono::microseconds(static_cast<long long>(count) * 1000000 /
                                                          static_cast<long long>(_bounds.allowancePerSecond));
        if (sink(std::string_view(buffer.get(), static_cast<std::size_t>(count))))
            return;
    }
}

void Socket::setBounds(const RequestBounds& bounds) {
    _bounds = bounds;
}

bool Socket::isOpen() {
    // A zero wait asks whether the handle is still usable, not whether data is there. A connection
    // closed by the peer still counts as open, since its handle reads as ready. Once false, the
    // answer stays false until the object gets a handle again.
    if (_opened && waitReadable(_handle, alreadyOpenedFirstArgument, 0) < 0)
        _opened = false;
    return _opened;
}

bool Socket::isClosed() {
    return !isOpen();
}

SocketHandle Socket::get() const {
    return _handle;
}

const SocketAddress& Socket::getAddress() const {
    return _address;
}

void Socket::setNotOwned(bool notOwned) {
    _notOwned = notOwned;
}

void Socket::listen(std::uint16_t port) {
    if (isOpen())
        throw AlreadyOpenedException("This socket is already opened");
    _handle = static_cast<SocketHandle>(::socket(AF_INET, SOCK_STREAM, 0));
    if (_handle == invalidSocketHandle)
        throw SocketCreationErrorException(lastErrorText());
    // Set before bind, so that when bind or listen throws, disconnect or the destructor still
    // closes the handle.
    _opened = true;

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = 0;
    if (::bind(_handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) < 0)
        throw BindFailedException(lastErrorText());
    if (::listen(_handle, 16) < 0)
        throw ListenFailedException(lastErrorText());
}

Socket Socket::accept() {
    sockaddr_in peer{};
    AddressLength length = sizeof(peer);
    // Blocks until a client connects. The returned socket owns the new handle and starts without
    // bounds, while this one keeps listening.
    const auto handle = static_cast<SocketHandle>(::accept(_handle, reinterpret_cast<sockaddr*>(&peer), &length));
    if (handle == invalidSocketHandle)
        throw AcceptFailedException(lastErrorText());
    return Socket(handle, fromSockaddr(peer));
}
