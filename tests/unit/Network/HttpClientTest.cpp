/*
 * Runs the HTTP client against local test servers and checks bodies, error texts and elapsed time.
 * On the scripted server the request path names the scenario to play; the static server hands out
 * files. Whole reads, image fetches and block-wise downloads meet many of the same scenarios, so
 * their differences show side by side. Time limits tell whether an answer ended by its framing, by
 * a silent second, by a deadline or by a cancel flag. The last tests replace the network with
 * Socket subclasses that feed a fixed answer to the client.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Network/Http.hpp"
#include "RecordedBoxes.hpp"
#include "TestServers.hpp"

namespace {

HttpRequest requestTo(const std::string& host, std::uint16_t port, const std::string& path) {
    HttpRequest request;
    request.httpVer = "HTTP/1.1";
    request.method = "GET";
    request.host = host;
    request.port = port;
    request.path = path;
    request.headers["User-Agent"] = "Vantrel alpha 0.6.2";
    request.headers["Accept"] = "application/json";
    return request;
}

// The scenario is given without its slash. The name alone selects what the server does, so the
// rest of the request is the same for all scenarios.
HttpRequest scripted(const std::string& scenario) {
    return requestTo("127.0.0.1", testServers().scriptedPort, "/" + scenario);
}

// Has no slash at the end: callers add "/" and a scenario, and NoPathRequestsTheRoot uses it as it
// is to get a URL without a path.
std::string scriptedBase() {
    return "http://127.0.0.1:" + std::to_string(testServers().scriptedPort);
}

// ---- answers that are returned ----

struct ReturnedCase {
    const char* scenario;
    int code;
    std::string body;
    double maxSeconds;
};

class ReturnedAnswer : public testing::TestWithParam<ReturnedCase> {};

// What the scripted server's chunked scenarios send after their header block.
const std::string chunkedBody = "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n";

TEST_P(ReturnedAnswer, BodyAndPromptness) {
    const ReturnedCase& c = GetParam();
    Socket socket;
    const Stopwatch watch;
    const HttpResponse response = makeHttpRequest(socket, scripted(c.scenario));
    EXPECT_EQ(response.code, c.code);
    EXPECT_EQ(response.body, c.body);
    EXPECT_LE(watch.seconds(), c.maxSeconds);
    EXPECT_EQ(response.request.path, "/" + std::string(c.scenario));
    // The client closes the socket itself once it has the answer, even where the server would have
    // kept the connection open.
    EXPECT_FALSE(socket.isOpen());
}

// A limit of 0.9 seconds lies just under the one silent second after which the client stops
// waiting. An answer whose end was missed, and which ended by silence instead, would take longer
// and fail. The larger limits belong to scenarios that send their bytes with pauses or one at a
// time.
INSTANTIATE_TEST_SUITE_P(
        HttpClient, ReturnedAnswer,
        testing::Values(
                // The server keeps these connections open: the answer ends by its framing, not by silence.
                ReturnedCase{"length-keepalive", 200, "hello", 0.9}, ReturnedCase{"length-extra", 200, "hello", 0.9},
                // chunked bodies come back coded; the read ends at their last chunk
                ReturnedCase{"chunked", 200, chunkedBody, 0.9}, ReturnedCase{"chunked-bytewise", 200, chunkedBody, 1.5},
                ReturnedCase{"chunked-lowercase", 200, chunkedBody, 0.9}, ReturnedCase{"no-content", 204, "", 0.9},
                ReturnedCase{"redirect", 302, "", 0.9},
                // pauses shorter than a second between parts of the body
                ReturnedCase{"slow-body", 200, "helloworld", 2.5},
                // no framing: the server's close ends it
                ReturnedCase{"close-delimited", 200, "until close", 0.9}),
        [](const testing::TestParamInfo<ReturnedCase>& info) {
            // GoogleTest accepts only letters, digits and underscores in these names, so
            // "length-keepalive" becomes "length_keepalive". Names must also be unique within a
            // suite, so a scenario can be listed just once per instantiation.
            std::string name = info.param.scenario;
            for (char& c : name)
                if (c == '-')
                    c = '_';
            return name;
        });

// ---- answers that fail ----

struct FailingCase {
    const char* scenario;
    std::size_t limit;
    std::string error;
    // A lower bound shows that the client really waited for more bytes before it gave up; 0 means
    // that failing at once is fine.
    double minSeconds;
    double maxSeconds;
};

class FailingAnswer : public testing::TestWithParam<FailingCase> {};

TEST_P(FailingAnswer, ClearErrorWithinTheTimeOuts) {
    const FailingCase& c = GetParam();
    Socket socket;
    const Stopwatch watch;
    try {
        makeHttpRequest(socket, scripted(c.scenario), c.limit);
        // Leaves the test at once, so the time checks below run only after the expected exception.
        FAIL() << "no exception";
    } catch (const InvalidHTTPAnswerException& error) {
        EXPECT_EQ(error.what(), c.error);
    }
    EXPECT_GE(watch.seconds(), c.minSeconds);
    EXPECT_LE(watch.seconds(), c.maxSeconds);
}

const std::size_t oneMiB = 1024 * 1024;

// The same error text can come about in two ways, and the times tell them apart. In "short-close"
// the server hangs up, so the error is due within 0.9 seconds; in "short-silent" the connection
// stays open, so the client has to sit through its idle second first and may not fail before 0.9.
INSTANTIATE_TEST_SUITE_P(
        HttpClient, FailingAnswer,
        testing::Values(
                FailingCase{"short-close", defaultMaxHttpAnswerSize,
                            "HTTP response body cut short: received 10 of 100 bytes", 0, 0.9},
                // a server that stops sending but keeps the connection: one silent second
                FailingCase{"short-silent", defaultMaxHttpAnswerSize,
                            "HTTP response body cut short: received 10 of 100 bytes", 0.9, 2.5},
                FailingCase{"gap-in-body", defaultMaxHttpAnswerSize,
                            "HTTP response body cut short: received 5 of 10 bytes", 0.9, 2.5},
                FailingCase{"huge-length", defaultMaxHttpAnswerSize, tooLargeMessage(defaultMaxHttpAnswerSize), 0, 0.9},
                // a megabyte through Wine's sockets: slow on a loaded machine, but bounded
                FailingCase{"endless", oneMiB, tooLargeMessage(oneMiB), 0, 10},
                FailingCase{"endless-chunked", oneMiB, tooLargeMessage(oneMiB), 0, 10},
                FailingCase{"endless-header", defaultMaxHttpAnswerSize, "HTTP response header block too long", 0, 10},
                FailingCase{"bad-status", defaultMaxHttpAnswerSize, "Invalid HTTP response", 0, 0.9},
                FailingCase{"no-colon", defaultMaxHttpAnswerSize, "Invalid HTTP response", 0, 0.9},
                FailingCase{"head-cut", defaultMaxHttpAnswerSize, "HTTP response cut short in its header block", 0,
                            0.9},
                FailingCase{"bad-length", defaultMaxHttpAnswerSize, "Invalid HTTP response: bad Content-Length '12abc'",
                            0, 0.9},
                FailingCase{"early-close", defaultMaxHttpAnswerSize, "Invalid HTTP response", 0, 0.9},
                // never a byte: 11 silent seconds, then an empty answer
                FailingCase{"silence", defaultMaxHttpAnswerSize, "Invalid HTTP response", 10.5, 14}),
        [](const testing::TestParamInfo<FailingCase>& info) {
            std::string name = info.param.scenario;
            for (char& c : name)
                if (c == '-')
                    c = '_';
            return name;
        });

TEST(HttpClient, ResetConnectionGivesEOF) {
    Socket socket;
    const Stopwatch watch;
    try {
        makeHttpRequest(socket, scripted("reset"));
        FAIL() << "no exception";
    } catch (const EOFException& error) {
        // Calling rfind with position 0 looks at the start of the text only, so this is a test for
        // a prefix. What follows the prefix is left open and printed on failure.
        EXPECT_EQ(std::string(error.what()).rfind("EOFException: WSAGetLastError ", 0), 0u) << error.what();
#ifdef _WIN32
    } catch (const InvalidHTTPAnswerException& error) {
        // Wine reports the reset as an orderly close: an empty answer.
        EXPECT_STREQ(error.what(), "Invalid HTTP response");
#endif
    }
    EXPECT_LT(watch.seconds(), 0.9);
}

TEST(HttpClient, ErrorStatusThrowsWithTheResponse) {
    Socket socket;
    try {
        makeHttpRequest(socket, scripted("not-found"));
        FAIL() << "no exception";
    } catch (const HTTPErrorException& error) {
        const std::uint16_t port = testServers().scriptedPort;
        EXPECT_EQ(error.what(), "127.0.0.1:" + std::to_string(port) + " responded with code 404 Not Found");
        // The exception carries the parsed answer along with its request, so a caller can still
        // read the body of an error page and tell which host and port sent it.
        const HttpResponse response = error.getResponse();
        EXPECT_EQ(response.code, 404);
        EXPECT_EQ(response.body, "not here\n");
        EXPECT_EQ(response.request.host, "127.0.0.1");
        EXPECT_EQ(response.request.port, port);
    }
}

TEST(HttpClient, RequestOnAnOpenSocketIsRefused) {
    Socket socket;
    // Opens the socket beforehand with a scenario that sends nothing. The request below must then
    // be refused, not sent over the connection that is already there.
    connectRaw(socket, "silence");
    try {
        makeHttpRequest(socket, scripted("echo"));
        FAIL() << "no exception";
    } catch (const AlreadyOpenedException& error) {
        EXPECT_STREQ(error.what(), "This socket is already opened");
    }
}

TEST(HttpClient, RequestBytesOnTheWire) {
    // A host name goes through the name lookup, a dotted address does not.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        Socket socket;
        const HttpRequest request = requestTo(host, testServers().scriptedPort, "/echo");
        const HttpResponse response = makeHttpRequest(socket, request);
        // The echo scenario returns the bytes it received as its body, so this compares what went
        // over the wire with what generateHttpRequest builds. The search below includes the line
        // breaks on both sides, so Host must be a whole line with its port.
        EXPECT_EQ(response.body, generateHttpRequest(request));
        EXPECT_NE(response.body.find("\r\nHost: " + std::string(host) + ":" +
                                     std::to_string(testServers().scriptedPort) + "\r\n"),
                  std::string::npos);
    }
}

TEST(HttpClient, StaticServer) {
    const std::uint16_t port = testServers().staticPort;
    {
        // HTTP/1.1 with keep-alive: Content-Length ends the answer, well before an idle second.
        Socket socket;
        const Stopwatch watch;
        const HttpResponse response = makeHttpRequest(socket, requestTo("127.0.0.1", port, "/hello.txt"));
        EXPECT_EQ(response.code, 200);
        EXPECT_EQ(response.body, "Hello from the static server\n");
        EXPECT_LT(watch.seconds(), 0.9);
    }
    {
        Socket socket;
        const HttpResponse response = makeHttpRequest(socket, requestTo("127.0.0.1", port, "/blob.bin"));
        EXPECT_EQ(response.headers.at("Content-Length"), "300001");
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not 300001 bytes of
        // binary data.
        EXPECT_TRUE(response.body == blobBytes(300001)) << "blob differs, size " << response.body.size();
    }
    {
        Socket socket;
        // The limit of 100000 is below the blob's 300001 bytes, so a well-formed answer is refused
        // for its size alone.
        EXPECT_THROW(makeHttpRequest(socket, requestTo("127.0.0.1", port, "/blob.bin"), 100000),
                     InvalidHTTPAnswerException);
    }
    {
        Socket socket;
        try {
            makeHttpRequest(socket, requestTo("127.0.0.1", port, "/missing.png"));
            FAIL() << "no exception";
        } catch (const HTTPErrorException& error) {
            EXPECT_EQ(error.getResponse().code, 404);
        }
    }
}

// ---- httpGetImage ----

TEST(HttpGetImage, PathPortAndHeaders) {
    const std::uint16_t port = testServers().scriptedPort;
    const HttpResponse response = httpGetImage(scriptedBase() + "/echo");
    // The whole request is compared, so an added, missing or reordered header fails here. The
    // header lines are expected in alphabetical order.
    EXPECT_EQ(response.body, "GET /echo HTTP/1.1\r\nAccept: image/png\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                     "\r\nUser-Agent: Vantrel alpha 0.6.2\r\n\r\n");
    EXPECT_EQ(response.request.port, port);
    EXPECT_EQ(response.request.host, "127.0.0.1");
}

TEST(HttpGetImage, APathThatWouldChangeTheRequestIsNeverSent) {
    // The echo scenario would answer whatever arrived: nothing does, the request fails before connecting.
    for (const char* path : {"/echo?size=2", "/echo#top", "/echo HTTP/1.0\r\n\r\nGET /smuggled", "/e cho"}) {
        SCOPED_TRACE(path);
        const Stopwatch watch;
        // A space would end the path within the request line, and a line break would end the line
        // itself, so the server would read the rest as something else. A "#" begins a fragment,
        // which is not part of a request, and "?" begins a query, which is refused here as well.
        EXPECT_THROW(httpGetImage(scriptedBase() + path), InvalidHTTPRequestException);
        EXPECT_LT(watch.seconds(), 0.5);
    }
}

// ---- deadlines and cancelling ----

TEST(HttpClient, ADrippingServerIsCutOffAtTheDeadline) {
    // One byte every half second would never end an answer by silence; the deadline does. Shortened
    // here from requestDeadline by a scope, as a batch of requests would be.
    const ScopedRequestBounds bounds(nullptr, RequestClock::now() + std::chrono::seconds(2));
    const Stopwatch watch;
    EXPECT_THROW(
            {
                Socket socket;
                makeHttpRequest(socket, scripted("drip"));
            },
            RequestTimeoutException);
    // The bounds lie around the 2 seconds set above: the request may not give up early, and one
    // byte every half second may not keep it going.
    EXPECT_GT(watch.seconds(), 1.8);
    EXPECT_LT(watch.seconds(), 3.5);

    // The scope holds a fixed point in time, not a duration per request. The first request has
    // used it up, so the download starts with no time left, which is why there is an upper bound
    // but no lower one.
    const Stopwatch download;
    EXPECT_THROW(
            {
                Socket socket;
                makeHttpDownload(
                        socket, scripted("drip"), [](std::string_view) {}, 1000);
            },
            RequestTimeoutException);
    EXPECT_LT(download.seconds(), 3.5);
}

TEST(HttpClient, ACancelledRequestEndsWithinAFractionOfASecond) {
    const struct {
        const char* scenario;
        bool download;
    } cases[] = {{"silence", false}, {"drip", false}, {"silence", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        std::atomic<bool> cancel{false};
        const ScopedRequestBounds bounds(&cancel);
        // The flag is set from a second thread while the request blocks this one, so it has to be
        // atomic. It is local to the loop body, and the join below makes sure that the thread is
        // done with it before it goes away.
        std::thread canceller([&cancel] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });
        const Stopwatch watch;
        try {
            Socket socket;
            if (c.download)
                makeHttpDownload(
                        socket, scripted(c.scenario), [](std::string_view) {}, 1000);
            else
                makeHttpRequest(socket, scripted(c.scenario));
            // FAIL would return from the test while the thread is still joinable, and destroying a
            // joinable std::thread ends the whole program. ADD_FAILURE records the failure and
            // goes on to the join.
            ADD_FAILURE() << "no exception";
        } catch (const RequestCancelledException& error) {
            EXPECT_STREQ(error.what(), "Cancelled");
        }
        canceller.join();
        // 0.3 seconds pass before the flag is set, which leaves the client half a second to notice
        // it.
        EXPECT_LT(watch.seconds(), 0.3 + 0.5);
    }
    // Cancelled before it starts: nothing is connected.
    std::atomic<bool> cancelled{true};
    const ScopedRequestBounds bounds(&cancelled);
    Socket socket;
    EXPECT_THROW(makeHttpRequest(socket, scripted("echo")), RequestCancelledException);
    EXPECT_FALSE(socket.isOpen());
}

TEST(RequestBounds, ScopesNest) {
    using namespace std::chrono;
    std::atomic<bool> outer{false}, inner{false};
    {
        const ScopedRequestBounds a(&outer, RequestClock::now() + seconds(100));
        const ScopedRequestBounds b(nullptr, RequestClock::now() + seconds(5));
        // Scopes combine: b brings no flag, so the one from a stays in force, while the earlier of
        // the two deadlines wins, 5 seconds and not 100. The bounds of 4 and 5 seconds leave room
        // for the time that passes between the calls.
        const RequestBounds bounds = ScopedRequestBounds::forNewRequest();
        EXPECT_EQ(bounds.cancelled, &outer);
        EXPECT_LE(bounds.end(), RequestClock::now() + seconds(5));
        EXPECT_GT(bounds.end(), RequestClock::now() + seconds(4));
        {
            const ScopedRequestBounds c(&inner);
            EXPECT_EQ(ScopedRequestBounds::forNewRequest().cancelled, &inner);
            EXPECT_FALSE(ScopedRequestBounds::cancelledHere());
            // A new request is given the innermost flag, inner, yet cancelledHere must turn true
            // when the flag of an enclosing scope is set. Cancelling a batch thus reaches the work
            // nested in it.
            outer = true;
            EXPECT_TRUE(ScopedRequestBounds::cancelledHere());
        }
    }
    // Outside every scope: the request's own deadline, no flag.
    const RequestBounds alone = ScopedRequestBounds::forNewRequest();
    // outer is still true at this point, so the checks here also show that the ended scopes have
    // left nothing behind. A hardDeadline of max means that no scope sets a limit; end() still
    // stays within requestDeadline.
    EXPECT_EQ(alone.cancelled, nullptr);
    EXPECT_EQ(alone.hardDeadline, RequestClock::time_point::max());
    EXPECT_LE(alone.end(), RequestClock::now() + requestDeadline);
    EXPECT_FALSE(ScopedRequestBounds::cancelledHere());
}

TEST(HttpGetImage, NoPathRequestsTheRoot) {
    try {
        httpGetImage(scriptedBase());
        FAIL() << "no exception";
    } catch (const HTTPErrorException& error) {
        // The scripted server has no scenario for "/".
        EXPECT_EQ(error.getResponse().request.path, "/");
        EXPECT_EQ(error.getResponse().body, "no such scenario\n");
    }
}

struct ChunkedImageCase {
    const char* scenario;
    std::string body;
    const char* boxTitle; // or nullptr for no box
    std::string boxText;
    double minSeconds;
    double maxSeconds;
};

class ChunkedImage : public testing::TestWithParam<ChunkedImageCase> {};

TEST_P(ChunkedImage, DecodedWithABoxForBrokenChunks) {
    const ChunkedImageCase& c = GetParam();
    const ChunkedErrorBox saved = httpChunkedErrorBox;
    // The hook is shared by the whole program, so the recorder is in place just for this call and
    // the saved function is put back afterwards. The list of recorded boxes is shared too and is
    // emptied first, or boxes from an earlier case would be counted.
    httpChunkedErrorBox = TestBoxes::recordErrorBox;
    TestBoxes::boxes().clear();
    const Stopwatch watch;
    const HttpResponse response = httpGetImage(scriptedBase() + "/" + c.scenario);
    httpChunkedErrorBox = saved;
    EXPECT_EQ(response.body, c.body);
    // Must be an ASSERT: the lines below read element 0, which does not exist if no box was
    // recorded.
    ASSERT_EQ(TestBoxes::boxes().size(), c.boxTitle ? 1u : 0u);
    if (c.boxTitle) {
        EXPECT_EQ(TestBoxes::boxes()[0].caption, c.boxTitle);
        EXPECT_EQ(TestBoxes::boxes()[0].text, c.boxText);
    }
    EXPECT_GE(watch.seconds(), c.minSeconds);
    EXPECT_LE(watch.seconds(), c.maxSeconds);
}

// Unlike makeHttpRequest, httpGetImage removes the chunk coding: the chunks of 5 and 6 bytes in
// "chunked" become the 11 bytes "hello world", without the extension and the trailer. A body that
// stops early is no error here; what has arrived is returned and no box is shown.
INSTANTIATE_TEST_SUITE_P(HttpGetImage, ChunkedImage,
                         testing::Values(ChunkedImageCase{"chunked", "hello world", nullptr, "", 0, 0.9},
                                         ChunkedImageCase{"chunked-bytewise", "hello world", nullptr, "", 0, 1.5},
                                         // only "Transfer-Encoding: chunked" itself is decoded
                                         ChunkedImageCase{"chunked-lowercase", chunkedBody, nullptr, "", 0, 0.9},
                                         ChunkedImageCase{"chunked-truncated", "hello", nullptr, "", 0, 0.9},
                                         ChunkedImageCase{"chunked-truncated-silent", "hello", nullptr, "", 0.9, 2.5},
                                         // the two bytes after a chunk's data are dropped unread
                                         ChunkedImageCase{"chunked-no-crlf", "hello", nullptr, "", 0.9, 2.5},
                                         // broken chunks: the answer runs until the server falls silent
                                         ChunkedImageCase{"chunked-bad-size", "", "Invalid chunk size",
                                                          "zz..hello..0....", 0.9, 2.5}),
                         [](const testing::TestParamInfo<ChunkedImageCase>& info) {
                             std::string name = info.param.scenario;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

TEST(HttpGetImage, PortDefaultsTo80) {
    // Nothing listens on the loopback's port 80 here.
    try {
        httpGetImage("http://127.0.0.1/picture.png");
        FAIL() << "no exception";
    } catch (const ConnectException& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot connect to 127.0.0.1: ", 0), 0u) << error.what();
    }
}

TEST(HttpGetImage, BadPortText) {
    // Text that is no number and a number that is no port give different exceptions: 99999 can be
    // read as a number but lies above 65535, the largest port.
    EXPECT_THROW(httpGetImage("http://127.0.0.1:abc/x.png"), std::invalid_argument);
    EXPECT_THROW(httpGetImage("http://127.0.0.1:99999/x.png"), std::out_of_range);
}

// ---- downloads handed on in blocks ----

struct DownloadCase {
    const char* scenario;
    std::uint64_t maxBody;
    std::string body;  // what the sink receives, when the download goes through
    std::string error; // else the InvalidHTTPAnswerException's text
    double maxSeconds;
};

class Download : public testing::TestWithParam<DownloadCase> {};

TEST_P(Download, BodyInBlocksOrClearError) {
    const DownloadCase& c = GetParam();
    Socket socket;
    std::string received;
    const Stopwatch watch;
    try {
        const HttpResponse response = makeHttpDownload(
                socket, scripted(c.scenario), [&](std::string_view block) { received.append(block); }, c.maxBody);
        // Reaching this line is right only for a case without an error text. If a case meant to
        // succeed throws instead, the handler compares the message with an empty string and fails,
        // so both kinds of mix-up are caught. For failing cases the received bytes are not
        // checked, as blocks may have been handed on before the error.
        EXPECT_TRUE(c.error.empty()) << "no exception";
        EXPECT_EQ(received, c.body);
        // The body goes to the sink alone; the returned response holds just the code, the headers
        // and the request.
        EXPECT_TRUE(response.body.empty());
        EXPECT_EQ(response.request.path, "/" + std::string(c.scenario));
    } catch (const InvalidHTTPAnswerException& error) {
        EXPECT_EQ(error.what(), c.error);
    }
    EXPECT_LE(watch.seconds(), c.maxSeconds);
    EXPECT_FALSE(socket.isOpen());
}

// Some scenarios end differently here than in the other suites. "chunked" arrives decoded, where
// makeHttpRequest returns it coded, and "chunked-truncated" is an error, where httpGetImage
// returns the part it has. A caller that stores blocks as they come thus learns from the exception
// that they are incomplete.
INSTANTIATE_TEST_SUITE_P(HttpClient, Download,
                         testing::Values(DownloadCase{"length-keepalive", 100, "hello", "", 0.9},
                                         DownloadCase{"length-extra", 100, "hello", "", 0.9},
                                         // handed on decoded
                                         DownloadCase{"chunked", 100, "hello world", "", 0.9},
                                         DownloadCase{"chunked-bytewise", 100, "hello world", "", 1.5},
                                         DownloadCase{"close-delimited", 100, "until close", "", 0.9},
                                         DownloadCase{"slow-body", 100, "helloworld", "", 2.5},
                                         DownloadCase{"no-content", 100, "", "", 0.9},
                                         DownloadCase{"short-close", 1000, "",
                                                      "HTTP response body cut short: received 10 of 100 bytes", 0.9},
                                         DownloadCase{"huge-length", 1000000, "", tooLargeMessage(1000000), 0.9},
                                         DownloadCase{"endless", 1000000, "", tooLargeMessage(1000000), 10},
                                         DownloadCase{"endless-chunked", 1000000, "", tooLargeMessage(1000000), 10},
                                         DownloadCase{"chunked-truncated", 100, "", "HTTP chunked body cut short", 2.5},
                                         DownloadCase{"bad-status", 100, "", "Invalid HTTP response", 0.9},
                                         DownloadCase{"head-cut", 100, "",
                                                      "HTTP response cut short in its header block", 0.9},
                                         DownloadCase{"silence", 100, "", "Invalid HTTP response", 14}),
                         [](const testing::TestParamInfo<DownloadCase>& info) {
                             std::string name = info.param.scenario;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

TEST(HttpClient, DownloadErrorStatusHandsNothingOn) {
    Socket socket;
    std::string received;
    try {
        makeHttpDownload(
                socket, scripted("not-found"), [&](std::string_view block) { received.append(block); }, 100);
        FAIL() << "no exception";
    } catch (const HTTPErrorException& error) {
        EXPECT_EQ(error.getResponse().code, 404);
    }
    // The text of an error page must not end up in what the caller stores as the download.
    EXPECT_TRUE(received.empty());
}

TEST(HttpClient, DownloadOfTheStaticBlobMatchesTheWholeRead) {
    const HttpRequest request = requestTo("127.0.0.1", testServers().staticPort, "/blob.bin");
    Socket whole;
    const std::string expected = makeHttpRequest(whole, request).body;
    EXPECT_EQ(expected, blobBytes(300001));
    Socket socket;
    std::string received;
    std::size_t blocks = 0;
    makeHttpDownload(
            socket, request,
            [&](std::string_view block) {
                // A string_view does not own its bytes, so they are copied before the sink
                // returns. How the body is divided is left open, hence the check for at least one
                // block.
                received.append(block);
                blocks++;
            },
            1 << 20);
    EXPECT_EQ(received, expected);
    EXPECT_GE(blocks, 1u);
}

// ---- the socket's slots ----

class ScriptedSocket : public Socket {
public:
    // Takes the place of the network. The overrides for connecting, sending, reading blocks and
    // disconnecting add a line to calls, so a test can compare their order, and the answer given
    // here is handed over as a single block.
    explicit ScriptedSocket(std::string answer) : _answer(std::move(answer)) {}

    void connectToAddress(std::uint32_t address, std::uint16_t port) override {
        calls.push_back("address " + dottedAddress(address) + " " + std::to_string(port));
    }
    void connectToHost(const std::string& host, std::uint16_t port) override {
        calls.push_back("host " + host + " " + std::to_string(port));
    }
    void disconnect() override { calls.push_back("disconnect"); }
    // Logs just the request line, up to the first carriage return; text without one is logged
    // whole.
    void send(const std::string& data) override { calls.push_back("send " + data.substr(0, data.find('\r'))); }
    std::string read(int) override { return {}; }
    void readBlocksUntilIdle(const BlockSink& sink) override {
        calls.push_back("read");
        // The client's check says when a keep-alive answer is whole.
        EXPECT_TRUE(sink(_answer));
    }

    std::vector<std::string> calls;

private:
    std::string _answer;
};

TEST(MakeRawRequest, GoesThroughTheSlots) {
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    {
        ScriptedSocket socket(answer);
        // A dotted address must go to connectToAddress, while the name used further down must go
        // to connectToHost. Comparing the whole list also catches a call that is missing, repeated
        // or out of order, such as a disconnect before the read.
        EXPECT_EQ(makeRawRequest(socket, "10.1.2.3", 8000, "GET / HTTP/1.1\r\n\r\n"), answer);
        EXPECT_EQ(socket.calls,
                  (std::vector<std::string>{"address 10.1.2.3 8000", "send GET / HTTP/1.1", "read", "disconnect"}));
    }
    {
        ScriptedSocket socket(answer);
        const HttpResponse response = makeHttpRequest(socket, requestTo("packs.example", 80, "/packs"));
        EXPECT_EQ(response.body, "ok");
        EXPECT_EQ(socket.calls, (std::vector<std::string>{"host packs.example 80", "send GET /packs HTTP/1.1", "read",
                                                          "disconnect"}));
    }
}

// The answer handed over in one block, then the server closes.
class ClosingSocket : public Socket {
public:
    explicit ClosingSocket(std::string answer) : _answer(std::move(answer)) {}
    void connectToAddress(std::uint32_t, std::uint16_t) override {}
    void connectToHost(const std::string&, std::uint16_t) override {}
    void disconnect() override {}
    void send(const std::string&) override {}
    std::string read(int) override { return {}; }
    // The sink's result is ignored, unlike in ScriptedSocket: reading ends here whether or not the
    // client considers the answer whole, as it does when a server closes.
    void readBlocksUntilIdle(const BlockSink& sink) override { sink(_answer); }

private:
    std::string _answer;
};

// The parser ends a head at a line too short to be a header, not only at an empty one: a download
// whose server closes after such a head hands on the same body as the whole read gives.
TEST(HttpClient, DownloadWithAHeadEndedByAShortLineHandsOnItsBody) {
    // In the first answer the line "z" ends the head, and without a length all that follows is the
    // body. In the second the line "." does so, ended by a bare line feed, and Content-Length 4
    // then cuts "body and more" down to "body".
    struct Case {
        const char* answer;
        const char* body;
    } cases[] = {
            {"HTTP/1.0 200 OK\r\nServer: x\r\nz\r\nuntil close", "until close"},
            {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n.\nbody and more", "body"},
    };
    for (const Case& c : cases) {
        ClosingSocket whole(c.answer);
        EXPECT_EQ(makeHttpRequest(whole, requestTo("127.0.0.1", 80, "/p.zip")).body, c.body) << c.answer;
        ClosingSocket socket(c.answer);
        std::string received;
        const HttpResponse response = makeHttpDownload(
                socket, requestTo("127.0.0.1", 80, "/p.zip"), [&](std::string_view block) { received.append(block); },
                100);
        EXPECT_EQ(response.code, 200) << c.answer;
        EXPECT_EQ(received, c.body) << c.answer;
    }
    // Cut short in its head, it stays an error.
    ClosingSocket cut("HTTP/1.1 200 OK\r\nContent-Len");
    EXPECT_THROW(makeHttpDownload(
                         cut, requestTo("127.0.0.1", 80, "/p.zip"), [](std::string_view) {}, 100),
                 InvalidHTTPAnswerException);
}

} // namespace
