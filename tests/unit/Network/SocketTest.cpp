/*
 * Exercises Socket over real loopback connections, checking which exception each failure raises
 * and whether the socket counts as open afterwards. connectRaw attaches a socket to the scripted
 * test server under a scenario name, and the name decides what the peer sends and when it closes.
 * Error texts are compared only up to the system's error number, which differs between platforms.
 * Some tests measure elapsed time, and others lower the handle limit of the whole process and must
 * restore it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Network/Socket.hpp"
#include "TestServers.hpp"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// A text shorter than the prefix simply compares unequal; starting at offset 0 cannot throw.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A loopback port with nobody listening on it.
std::uint16_t closedPort() {
    // Listening on port 0 lets the system pick a free port. The number has to be read before
    // disconnect, while the socket still has its handle.
    Socket probe;
    probe.listen(0);
    const std::uint16_t port = localPort(probe);
    probe.disconnect();
    return port;
}

TEST(Socket, DefaultConstructedIsClosed) {
    Socket socket;
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(socket.isClosed());
    EXPECT_EQ(socket.get(), invalidSocketHandle);
    // Disconnecting a socket that was never opened must do nothing, so callers need not check
    // first.
    socket.disconnect();
    EXPECT_FALSE(socket.isOpen());
    // A zero count never reaches recv, so even a socket without a handle gives "".
    EXPECT_EQ(socket.read(0), "");
}

TEST(Socket, OperationsOnAnOpenSocketThrowAlreadyOpened) {
    Socket socket;
    connectRaw(socket, "silence");
    // A std::string on one side makes the comparison below go by content; two character pointers
    // would be compared by address.
    const std::string expected = "This socket is already opened";
    // The name would not resolve: the check comes before any lookup.
    try {
        socket.connectToHost("no-such-host.invalid", 80);
        FAIL() << "no exception";
    } catch (const AlreadyOpenedException& error) {
        EXPECT_EQ(error.what(), expected);
    }
    EXPECT_THROW(socket.connectToAddress(loopbackAddress(), testServers().scriptedPort), AlreadyOpenedException);
    EXPECT_THROW(socket.listen(0), AlreadyOpenedException);
    // The three refused calls must leave the existing connection as it was.
    EXPECT_TRUE(socket.isOpen());
}

TEST(Socket, UnresolvableHostNamesTheHost) {
    Socket socket;
    try {
        // The ending .invalid is reserved and never names a real host, so the lookup fails on any
        // network.
        socket.connectToHost("no-such-host.invalid", 80);
        FAIL() << "no exception";
    } catch (const HostNotFoundException& error) {
        EXPECT_TRUE(startsWith(error.what(), "Cannot find host 'no-such-host.invalid': WSAGetLastError "))
                << error.what();
    }
    EXPECT_FALSE(socket.isOpen());
}

TEST(Socket, RefusedConnectionLeavesTheSocketClosedAndReusable) {
    const std::uint16_t port = closedPort();
    Socket socket;
    try {
        socket.connectToAddress(loopbackAddress(), port);
        FAIL() << "no exception";
    } catch (const ConnectException& error) {
        EXPECT_TRUE(startsWith(error.what(), "Cannot connect to 127.0.0.1: WSAGetLastError ")) << error.what();
    }
    EXPECT_FALSE(socket.isOpen());

    // The same object connects again after the failure, which proves that the failed attempt left
    // no handle behind to trigger "already opened".
    connectRaw(socket, "hello-close");
    EXPECT_EQ(socket.read(-1), "hello world");
}

TEST(Socket, FailedConnectsDoNotLeakHandles) {
    const std::uint16_t port = closedPort();
#ifndef _WIN32
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    // Copying the saved limits keeps the hard limit as it is; only the soft one drops, so it can
    // be raised again afterwards.
    rlimit lowered = saved;
    lowered.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
#endif
    int refused = 0;
    // 400 attempts against a limit of 256 handles: if each refused connect kept one, creation
    // would fail before the loop ends, and the handler below reports the attempt at which it did.
    for (int i = 0; i < 400; i++) {
        Socket socket;
        try {
            socket.connectToAddress(loopbackAddress(), port);
        } catch (const ConnectException&) {
            refused++;
        } catch (const SocketCreationErrorException& error) {
            ADD_FAILURE() << "attempt " << i << ": " << error.what();
            break;
        }
    }
#ifndef _WIN32
    setrlimit(RLIMIT_NOFILE, &saved);
#endif
    EXPECT_EQ(refused, 400);
}

// Only where the process's handle limit can be lowered (not under Windows).
#ifndef _WIN32
TEST(Socket, NoHandleLeftGivesSocketCreationError) {
    Socket client;
    Socket server;
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none = saved;
    // With a limit of 0 no further handle can be opened, while those already open keep working.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    // The exceptions are looked at only once handles can be opened again (the sanitizers need some).
    std::exception_ptr clientFailure, serverFailure;
    // Catches everything, because an exception escaping here would skip the line that restores the
    // limit and disturb the tests that follow.
    try {
        client.connectToAddress(loopbackAddress(), testServers().scriptedPort);
    } catch (...) {
        clientFailure = std::current_exception();
    }
    try {
        server.listen(0);
    } catch (...) {
        serverFailure = std::current_exception();
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    // Gives a readable string in every case: an empty pointer means nothing was thrown, and a
    // wrong type is labelled as such, so the prefix checks fail with a useful message.
    const auto textOf = [](const std::exception_ptr& failure) -> std::string {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const SocketCreationErrorException& error) {
            return error.what();
        } catch (const std::exception& error) {
            return std::string("other exception: ") + error.what();
        }
        return "no exception";
    };
    const std::string clientError = textOf(clientFailure);
    const std::string serverError = textOf(serverFailure);
    EXPECT_TRUE(startsWith(clientError, "SocketCreationErrorException: WSAGetLastError ")) << clientError;
    EXPECT_TRUE(startsWith(serverError, "SocketCreationErrorException: WSAGetLastError ")) << serverError;
    EXPECT_FALSE(client.isOpen());
    EXPECT_FALSE(server.isOpen());
}
#endif

// A positive count is exact: read returns that many bytes, however they were split on the way, or
// throws. With four bytes sent and ten asked for, the close comes first and raises EOFException.
TEST(Socket, ReadWithACount) {
    {
        Socket socket;
        connectRaw(socket, "big-close");
        EXPECT_EQ(socket.read(5000), blobBytes(5000));
    }
    {
        // -1 reads until the peer closes, and the close is no error.
        Socket socket;
        connectRaw(socket, "big-close");
        EXPECT_EQ(socket.read(-1), blobBytes(5000));
    }
    {
        Socket socket;
        connectRaw(socket, "four-then-close");
        try {
            socket.read(10);
            FAIL() << "no exception";
        } catch (const EOFException& error) {
            EXPECT_TRUE(startsWith(error.what(), "EOFException: WSAGetLastError ")) << error.what();
        }
        // Still open for disconnect to close.
        EXPECT_TRUE(socket.isOpen());
    }
}

// isOpen tells whether the socket still has a valid handle, not whether the peer is there; only
// disconnect changes the answer here.
TEST(Socket, PeerClosedConnectionStillCountsAsOpen) {
    Socket socket;
    connectRaw(socket, "hello-close");
    EXPECT_EQ(socket.read(-1), "hello world");
    EXPECT_TRUE(socket.isOpen());
    socket.disconnect();
    EXPECT_FALSE(socket.isOpen());
}

TEST(Socket, IsOpenNoticesAnInvalidHandle) {
    Socket socket;
    connectRaw(socket, "silence");
    // The Socket still stores its old handle number after this, so isOpen must ask the system
    // about it; comparing with invalidSocketHandle would not be enough.
    closeBehindBack(socket);
    EXPECT_FALSE(socket.isOpen());
}

struct IdleCase {
    const char* scenario;
    const char* expected;
    // The lower bound proves that the call waited for silence, the upper one that it did not wait
    // for longer than it should.
    double minSeconds;
    double maxSeconds;
};

class ReadUntilIdle : public testing::TestWithParam<IdleCase> {};

TEST_P(ReadUntilIdle, EndsAtCloseOrSilence) {
    const IdleCase& c = GetParam();
    Socket socket;
    connectRaw(socket, c.scenario);
    const Stopwatch watch;
    EXPECT_EQ(socket.readUntilIdle(), c.expected);
    EXPECT_GE(watch.seconds(), c.minSeconds);
    EXPECT_LE(watch.seconds(), c.maxSeconds);
}

// The minimum of 1.2 seconds in the first row exceeds one silent second, so it shows that the wait
// starts anew with each burst. The maximum of 0.9 for "hello-close" lies below one second, so the
// close itself must have ended the wait.
INSTANTIATE_TEST_SUITE_P(Socket, ReadUntilIdle,
                         testing::Values(
                                 // second burst within a second: both
                                 IdleCase{"bursts-300", "abcdef", 1.2, 3.0},
                                 // second burst after more than a second: only the first
                                 IdleCase{"bursts-1500", "abc", 0.9, 2.0},
                                 // the peer closes: at once
                                 IdleCase{"hello-close", "hello world", 0.0, 0.9},
                                 // nothing at all: 11 silent seconds
                                 IdleCase{"silence", "", 10.5, 14.0}));

TEST(Socket, ReadUntilIdleStopsWhenTheCheckSaysComplete) {
    Socket socket;
    connectRaw(socket, "bursts-1500");
    const Stopwatch watch;
    int calls = 0;
    const std::string received = socket.readUntilIdle([&](std::string_view bytes) {
        calls++;
        return bytes.size() >= 3;
    });
    EXPECT_EQ(received, "abc");
    // No exact count is expected, since the three bytes may arrive in more than one piece.
    EXPECT_GE(calls, 1);
    // Less than the silent second that ends the same scenario without a check, so it was the check
    // that stopped the read.
    EXPECT_LT(watch.seconds(), 0.9);
}

TEST(Socket, ReadUntilIdlePassesTheCheckExceptionOn) {
    Socket socket;
    connectRaw(socket, "big-close");
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void.
    EXPECT_THROW(socket.readUntilIdle([](std::string_view) -> bool { throw ConnectException("stop"); }),
                 ConnectException);
    EXPECT_TRUE(socket.isOpen());
}

TEST(Socket, ReadUntilIdleOnAnInvalidHandleThrowsEOF) {
    Socket socket;
    try {
        socket.readUntilIdle();
        FAIL() << "no exception";
    } catch (const EOFException& error) {
        EXPECT_TRUE(startsWith(error.what(), "EOFException: WSAGetLastError ")) << error.what();
    }
}

TEST(Socket, SendToAClosedPeerThrowsEOF) {
    Socket socket;
    connectRaw(socket, "close-now");
    // Gives the peer time to close. Even then the first sends may succeed, because the system
    // accepts bytes into its buffer before it learns of the close; hence up to 200 blocks of 64
    // KiB until one fails.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string block(65536, 'x');
    bool thrown = false;
    for (int i = 0; i < 200 && !thrown; i++) {
        try {
            socket.send(block);
        } catch (const EOFException& error) {
            thrown = true;
            EXPECT_TRUE(startsWith(error.what(), "EOFException: WSAGetLastError ")) << error.what();
        }
    }
    EXPECT_TRUE(thrown);
}

TEST(Socket, MovedFromSocketLeavesTheHandleAlone) {
    Socket source;
    connectRaw(source, "big-close");
    // Noted before the move, since the source no longer has it afterwards.
    const SocketHandle handle = source.get();

    Socket target(std::move(source));
    EXPECT_EQ(target.get(), handle);
    EXPECT_TRUE(target.isOpen());
    // The source must have given up its handle: closing it here would otherwise cut off the
    // target, and the read below would fail.
    source.disconnect();
    EXPECT_FALSE(source.isOpen());
    EXPECT_EQ(target.read(-1), blobBytes(5000));

    Socket other;
    connectRaw(other, "hello-close");
    // Assigns onto a socket that is itself connected; it must end up with the handle of the
    // target, not its own earlier one.
    other = std::move(target);
    EXPECT_EQ(other.get(), handle);
    EXPECT_TRUE(other.isOpen());
}

TEST(Socket, MoveOutOfAScopeKeepsTheConnection) {
    Socket target;
    {
        Socket source;
        connectRaw(source, "hello-close");
        // The source is destroyed at the end of this block, before the target reads, so its
        // destruction must not close the handle it passed on.
        target = std::move(source);
    }
    EXPECT_EQ(target.read(-1), "hello world");
}

TEST(Socket, ListenAndAccept) {
    Socket server;
    server.listen(0);
    EXPECT_TRUE(server.isOpen());
    const std::uint16_t port = localPort(server);
    ASSERT_NE(port, 0);

    Socket client;
    // Connecting before accept works in a single thread because the system completes the
    // connection and queues it for the listener.
    client.connectToAddress(loopbackAddress(), port);
    // The receive timeouts turn a missing message into a failed read, so the test cannot hang.
    setReceiveTimeout(client, 5000);
    Socket peer = server.accept();
    setReceiveTimeout(peer, 5000);
    EXPECT_TRUE(peer.isOpen());
    EXPECT_EQ(peer.getAddress().family, 2); // AF_INET
    EXPECT_EQ(peer.getAddress().address, loopbackAddress());

    peer.send("ping");
    EXPECT_EQ(client.read(4), "ping");
    client.send("pong");
    EXPECT_EQ(peer.read(4), "pong");

    Socket second;
    try {
        second.listen(port);
        FAIL() << "no exception";
    } catch (const BindFailedException& error) {
        EXPECT_TRUE(startsWith(error.what(), "BindFailedException: WSAGetLastError ")) << error.what();
    }
    // Open from the moment its socket exists.
    EXPECT_TRUE(second.isOpen());
}

TEST(Socket, AcceptWithoutAListeningSocketFails) {
    Socket socket;
    try {
        // Accepting on a socket without a handle reports AcceptFailedException with the system's
        // error, so callers have a single type to handle.
        socket.accept();
        FAIL() << "no exception";
    } catch (const AcceptFailedException& error) {
        EXPECT_TRUE(startsWith(error.what(), "AcceptFailedException: WSAGetLastError ")) << error.what();
    }
}

} // namespace
