/*
 * Runs tables of literal inputs through the HTTP message functions and compares bytes, fields and
 * error texts exactly. The first tests cover exceptions and outgoing requests; the later ones
 * follow an answer through header parsing, body framing, chunked decoding and the completeness
 * check made while bytes arrive, then cover the server's side. No socket is opened: an answer
 * still arriving is imitated by passing ever longer prefixes of one string. A chunked body stays
 * coded after parsing and is decoded in a separate step, so several tests check both stages. The
 * heads and helpers defined between the tests are shared by the tests below them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Network/Http.hpp"
#include "Network/HttpMessage.hpp"
#include "RecordedBoxes.hpp"

namespace {

using Headers = std::map<std::string, std::string>;

// Turns a throwing call into a string, so that a table row can compare the exact error text. Only
// InvalidHTTPAnswerException is caught; any other exception type leaves this function and fails
// the calling test. The text in parentheses stands for "did not throw" and shows up in the
// mismatch message.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const InvalidHTTPAnswerException& error) {
        return error.what();
    }
    return "(no InvalidHTTPAnswerException)";
}

// ---- exceptions ----

TEST(NetworkExceptions, MessagesAndBases) {
    struct Case {
        // Held through a pointer to the common base, so one table can mix the derived types
        // without slicing them, and what() is reached the way a general handler would reach it.
        std::shared_ptr<NetworkException> error;
        const char* what;
    };
    // The first five types give back the text they were built with; the last six put their own
    // class name and ": " ahead of it. Text shown to a user or matched elsewhere depends on which
    // group a type belongs to.
    const Case cases[] = {
            {std::make_shared<NetworkException>("m"), "m"},
            {std::make_shared<AlreadyOpenedException>("m"), "m"},
            {std::make_shared<ConnectException>("Cannot connect"), "Cannot connect"},
            {std::make_shared<HostNotFoundException>("m"), "m"},
            {std::make_shared<InvalidHTTPAnswerException>("m"), "m"},
            {std::make_shared<SocketCreationErrorException>("m"), "SocketCreationErrorException: m"},
            {std::make_shared<WSAStartupFailedException>("m"), "WSAStartupFailedException: m"},
            {std::make_shared<EOFException>("gone"), "EOFException: gone"},
            {std::make_shared<BindFailedException>("m"), "BindFailedException: m"},
            {std::make_shared<ListenFailedException>("m"), "ListenFailedException: m"},
            {std::make_shared<AcceptFailedException>("m"), "AcceptFailedException: m"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.error->what(), c.what);
        // These two references compile only while each network exception converts implicitly to
        // BaseException and that to std::exception. They also prove that a handler for either base
        // sees the same text.
        const BaseException& base = *c.error;
        const std::exception& standard = base;
        EXPECT_STREQ(standard.what(), c.what);
    }
    // Copies keep the text, prefix not doubled.
    const EOFException original("x");
    const EOFException copy(original);
    EXPECT_STREQ(copy.what(), "EOFException: x");
}

// Port 80 is left out of the message and any other port tried here is written after the host, so
// the same response gives "packs.example" with 80 and "packs.example:8080" with 8080.
TEST(NetworkExceptions, HttpErrorNamesHostPortAndStatus) {
    HttpResponse response;
    response.code = 404;
    response.statusText = "Not Found";
    response.request.host = "packs.example";
    response.request.port = 80;
    response.body = "missing";
    EXPECT_STREQ(HTTPErrorException(response).what(), "packs.example responded with code 404 Not Found");

    response.request.port = 8080;
    const HTTPErrorException error(response);
    EXPECT_STREQ(error.what(), "packs.example:8080 responded with code 404 Not Found");
    // Reads the response from a copy of the exception, as happens when one is caught by value. The
    // result is kept by value because the temporary exception is gone at the end of this
    // statement.
    const HttpResponse kept = HTTPErrorException(error).getResponse();
    EXPECT_EQ(kept.code, 404);
    EXPECT_EQ(kept.body, "missing");
    EXPECT_EQ(kept.request.port, 8080);
}

// ---- request serialisation ----

HttpRequest getRequest(const std::string& host, int port, Headers headers = {}, std::string body = {}) {
    // Builds a small valid GET request that rows vary by one field at a time. Headers and body are
    // taken by value and moved in, so a row can pass temporaries or leave both out.
    HttpRequest request;
    request.httpVer = "HTTP/1.1";
    request.method = "GET";
    request.host = host;
    request.port = port;
    request.path = "/p";
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

// Host and Content-Length are filled in only when the caller gave none. Body "hello" yields
// "Content-Length: 5", while a supplied 9 is sent unchanged with the same five bytes. A supplied
// Host likewise replaces the one built from host and port. Added headers take their sorted place
// among the others, so Content-Length stands before Host.
TEST(GenerateHttpRequest, Bytes) {
    struct Case {
        HttpRequest request;
        const char* bytes;
    };
    const Case cases[] = {
            {getRequest("example.org", 80), "GET /p HTTP/1.1\r\nHost: example.org\r\n\r\n"},
            {getRequest("example.org", 8080), "GET /p HTTP/1.1\r\nHost: example.org:8080\r\n\r\n"},
            {getRequest("example.org", 8080, {{"Host", "other"}}), "GET /p HTTP/1.1\r\nHost: other\r\n\r\n"},
            {getRequest("h", 80, {}, "hello"), "GET /p HTTP/1.1\r\nContent-Length: 5\r\nHost: h\r\n\r\nhello"},
            {getRequest("h", 80, {{"Content-Length", "9"}}, "hello"),
             "GET /p HTTP/1.1\r\nContent-Length: 9\r\nHost: h\r\n\r\nhello"},
            // keys in byte order, so "Accept" first and "User-Agent" last
            {getRequest("10.0.0.1", 81, {{"User-Agent", "Vantrel alpha 0.6.2"}, {"Accept", "image/png"}}),
             "GET /p HTTP/1.1\r\nAccept: image/png\r\nHost: 10.0.0.1:81\r\nUser-Agent: Vantrel alpha 0.6.2\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generateHttpRequest(c.request), c.bytes);
}

TEST(GenerateHttpRequest, RefusesWhatWouldSplitOrCutTheRequest) {
    // A line break in the path once smuggled a second request to the server; a blank ends the target.
    struct Case {
        const char* name;
        HttpRequest request;
    };
    // Starts from a request that is otherwise accepted, so a refusal can only come from the path
    // under test. The last check below sends a good path through the same lambda and proves that
    // the base request passes.
    const auto withPath = [](std::string path) {
        HttpRequest request = getRequest("h", 80);
        request.path = std::move(path);
        return request;
    };
    const auto withHeader = [](std::string key, std::string value) {
        return getRequest("h", 80, {{std::move(key), std::move(value)}});
    };
    // The host ends up in the Host header and the version in the request line, so a line break in
    // either would add a header line of the caller's choosing. Both must be checked, not just the
    // path.
    HttpRequest badHost = getRequest("h\r\nX-Injected: 1", 80);
    HttpRequest badVersion = getRequest("h", 80);
    badVersion.httpVer = "HTTP/1.1\r\nX: y";
    // The NUL row passes an explicit length of 4. Built from the literal alone, the string would
    // end at the zero byte and the row would test the harmless path "/a".
    const Case cases[] = {
            {"CR LF in the path", withPath("/pwn/i.png HTTP/1.0\r\n\r\nGET /smuggled")},
            {"bare LF", withPath("/a\nb")},
            {"NUL", withPath(std::string("/a\0b", 4))},
            {"DEL", withPath("/a\x7F")},
            {"tab", withPath("/a\tb")},
            {"blank", withPath("/a b.png")},
            {"query", withPath("/packs?x=1")},
            {"fragment", withPath("/i.png#top")},
            {"backslash", withPath("/p\\q/x/i.png")},
            {"empty path", withPath("")},
            {"line break in the host", badHost},
            {"line break in the version", badVersion},
            {"line break in a header value", withHeader("Accept", "a\r\nX: 1")},
            {"colon in a header name", withHeader("X:Y", "1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal has its own type, InvalidHTTPRequestException, which errorOf does not catch;
        // hence the direct check for the type here.
        EXPECT_THROW(generateHttpRequest(c.request), InvalidHTTPRequestException);
    }
    // Printable bytes beyond ASCII (a UTF-8 name) and every other printable character pass.
    EXPECT_EQ(generateHttpRequest(withPath("/p/caf\xC3\xA9/%20!$&'()*+,;=@~")),
              "GET /p/caf\xC3\xA9/%20!$&'()*+,;=@~ HTTP/1.1\r\nHost: h\r\n\r\n");
}

// Line ends at the end of the text vanish, however many there are, while each one inside the text
// becomes a single blank. CR LF counts as one line end: "two\r\nlines\nhere" gives "two lines
// here", with no double blank.
TEST(ShownErrorText, DropsTheSystemsLineEnd) {
    const struct {
        const char* what;
        const char* shown;
    } cases[] = {
            {"Cannot connect to 1.2.3.4: WSAGetLastError 10061: Refused.\r\n",
             "Cannot connect to 1.2.3.4: WSAGetLastError 10061: Refused."},
            {"EOFException: WSAGetLastError 10054: Reset.\r\n\r\n", "EOFException: WSAGetLastError 10054: Reset."},
            {"two\r\nlines\nhere", "two lines here"},
            {"plain", "plain"},
            {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownErrorText(c.what), c.shown) << c.what;
    // As the end of a box's sentence: one full stop.
    EXPECT_EQ(shownErrorSentence("Refused.\r\n"), "Refused.");
    // The full stop is added only where the cleaned text lacks one, so the line end has to be
    // dropped before the last character is looked at.
    EXPECT_EQ(shownErrorSentence("Cannot connect"), "Cannot connect.");
}

TEST(PrintableExcerpt, ShortAndPrintable) {
    EXPECT_EQ(printableExcerpt("abc", 10), "abc");
    // The limit counts the bytes taken from the input, not the length of the result: a limit of 3
    // gives "abc" plus three dots, six characters in all. Text that fits gets no dots appended.
    EXPECT_EQ(printableExcerpt("abcdef", 3), "abc...");
    // Each unprintable byte becomes exactly one dot, so the eleven bytes give eleven characters
    // and positions still match the input. The length is passed because the data holds a zero
    // byte.
    EXPECT_EQ(printableExcerpt(std::string("\x89PNG\r\n\x1a\n\0ok", 11), 20), ".PNG.....ok");
}

// ---- response parsing ----

struct ParseCase {
    const char* name;
    // A std::string rather than a character pointer, so that a row can carry zero bytes, as the
    // last one does.
    std::string answer;
    int code;
    const char* statusText;
    Headers headers;
    std::string body;
};

TEST(ParseHttpResponse, Fields) {
    // Two rows show the fixed offsets at work. In "A: bc" ended by a bare line feed, the final c
    // is dropped as if it were the carriage return, leaving "b". In "A:bc\r\n" the carriage return
    // goes, then the value starts two after the colon and skips the b, leaving "c". In the last
    // row the head takes 19 bytes and the body 2, hence the length of 21.
    const ParseCase cases[] = {
            {"basic", "HTTP/1.1 200 OK\r\nA: b\r\n\r\nxyz", 200, "OK", {{"A", "b"}}, "xyz"},
            {"unclosed header block", "HTTP/1.1 200 OK\r\nA: b\r\n", 200, "OK", {{"A", "b"}}, ""},
            // the status line's last character is taken for its carriage return
            {"no headers at all", "HTTP/1.0 302 Found", 302, "Foun", {}, ""},
            {"reason of several words", "HTTP/1.1 404 Not Found\r\n\r\n", 404, "Not Found", {}, ""},
            {"nothing after the code", "HTTP/1.1 204\r\n\r\n", 204, "", {}, ""},
            {"last of a repeated key wins", "HTTP/1.1 200 OK\r\nK: 1\r\nK: 2\r\n\r\n", 200, "OK", {{"K", "2"}}, ""},
            {"keys keep their case",
             "HTTP/1.1 200 OK\r\nk: 1\r\nK: 2\r\n\r\n",
             200,
             "OK",
             {{"K", "2"}, {"k", "1"}},
             ""},
            {"colon inside the value",
             "HTTP/1.1 301 Moved\r\nLocation: http://h:81/x\r\n\r\n",
             301,
             "Moved",
             {{"Location", "http://h:81/x"}},
             ""},
            // a line's last character is taken for its carriage return, and the value starts two after the colon
            {"bare line feeds", "HTTP/1.1 200 OK\nA: bc\n\nxyz", 200, "O", {{"A", "b"}}, "xyz"},
            {"no space after the colon", "HTTP/1.1 200 OK\r\nA:bc\r\n\r\n", 200, "OK", {{"A", "c"}}, ""},
            {"blanks kept in the value", "HTTP/1.1 200 OK\r\nA:  b \r\n\r\n", 200, "OK", {{"A", " b "}}, ""},
            {"colon at the end of the text", "HTTP/1.1 200 OK\r\nABC:\r\n\r\n", 200, "OK", {{"ABC", ""}}, ""},
            {"short line ends the block",
             "HTTP/1.1 200 OK\r\nA: b\r\nx\r\nC: d\r\n",
             200,
             "OK",
             {{"A", "b"}},
             "C: d\r\n"},
            {"body keeps its own blank lines", "HTTP/1.1 200 OK\r\n\r\na\r\n\r\nb", 200, "OK", {}, "a\r\n\r\nb"},
            {"body with zero bytes",
             std::string("HTTP/1.1 200 OK\r\n\r\n\0\xff", 21),
             200,
             "OK",
             {},
             std::string("\0\xff", 2)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse response = parseHttpResponse(c.answer);
        EXPECT_EQ(response.code, c.code);
        EXPECT_EQ(response.statusText, c.statusText);
        // Compares the whole map, so a header that should not be there fails the row just as a
        // missing one does.
        EXPECT_EQ(response.headers, c.headers);
        EXPECT_EQ(response.body, c.body);
        // The version is always the first eight characters in these rows, as in "HTTP/1.1", so it
        // needs no column of its own.
        EXPECT_EQ(response.httpVer, c.answer.substr(0, 8));
    }
}

// With the colon at offset 3 the value would start at offset 5. "ABC:" has only four characters,
// so taking the value throws; "ABC:\r" has five, which gives the empty value seen in the Fields
// table. The exception is std::out_of_range, so a handler for InvalidHTTPAnswerException does not
// see it.
TEST(ParseHttpResponse, ColonEndingABareLineFeedLinePrintsTheLineAndThrows) {
    for (const char* answer : {"HTTP/1.1 200 OK\nABC:\n\n", "HTTP/1.1 200 OK\r\nX: y\r\nABC:"}) {
        SCOPED_TRACE(answer);
        // Capturing has to start before the call, and reading the captured text ends it, so each
        // pass of the loop opens and closes its own capture.
        testing::internal::CaptureStdout();
        EXPECT_THROW(parseHttpResponse(answer), std::out_of_range);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ABC:\n");
    }
}

// Covers a missing or foreign status line, a status code that is not a number, is negative or does
// not fit, and a header line without a colon, even when that line is the unfinished last one. All
// give the same text, so callers cannot tell the causes apart by it.
TEST(ParseHttpResponse, Rejects) {
    const std::string answers[] = {
            "",
            "\r\n\r\n",
            "garbage",
            "HTTP/1.1 abc\r\n\r\n",
            "HTTP/1.1 -200 OK\r\n\r\n",
            "HTTP/1.1 99999999999 Big\r\n\r\n",
            "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n",
            "HTTP/1.1 200 OK\r\nA: b\r\nbroken",
    };
    for (const std::string& answer : answers)
        EXPECT_EQ(errorOf([&] { parseHttpResponse(answer); }), "Invalid HTTP response") << answer;
}

// ---- the client's view of a whole answer ----

struct AnswerCase {
    const char* name;
    std::string answer;
    std::string body;  // when no error
    std::string error; // what() of the InvalidHTTPAnswerException, or empty
};

// This head is 38 bytes long: 17 for the status line, 19 for the length header and 2 for the blank
// line. The framing tests below add the body length to its size to find where an answer ends.
const std::string lengthHead = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// The rows fix the order in which the end of the body is decided. Status 204 yields no body even
// with a Content-Length of 5; next a Transfer-Encoding outranks a length; then a length cuts off
// surplus bytes and reports a shortage; without either, the body runs to the end. Unlike
// parseHttpResponse, which accepts an unclosed header block, this function refuses one.
TEST(ParseHttpAnswer, BodyFraming) {
    const AnswerCase cases[] = {
            {"exact length", lengthHead + "hello", "hello", ""},
            {"bytes after the length are dropped", lengthHead + "helloEXTRA", "hello", ""},
            {"body cut short", lengthHead + "hel", "", "HTTP response body cut short: received 3 of 5 bytes"},
            {"empty body cut short", lengthHead, "", "HTTP response body cut short: received 0 of 5 bytes"},
            {"length zero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "", ""},
            {"lower-case length key", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nabc", "ab", ""},
            {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nhello", "",
             "Invalid HTTP response: bad Content-Length '12abc'"},
            {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nhello", "",
             "Invalid HTTP response: bad Content-Length '-1'"},
            {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 6\r\n\r\nhello", "",
             "Invalid HTTP response: conflicting Content-Length headers"},
            // chunked bodies stay coded, whatever their chunks hold
            {"chunked", chunkedHead + "5\r\nhello\r\n0\r\n\r\n", "5\r\nhello\r\n0\r\n\r\n", ""},
            {"chunked wins over a length",
             "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
             "5\r\nhello\r\n0\r\n\r\n", ""},
            {"chunked without its last chunk", chunkedHead + "5\r\nhello\r\n", "5\r\nhello\r\n", ""},
            {"chunked with a bad size", chunkedHead + "zz\r\nhello\r\n", "zz\r\nhello\r\n", ""},
            {"other transfer coding runs to the end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nraw", "raw",
             ""},
            {"no framing runs to the end", "HTTP/1.0 200 OK\r\n\r\nuntil close", "until close", ""},
            {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\njunk", "", ""},
            {"not modified", "HTTP/1.1 304 Not Modified\r\n\r\n", "", ""},
            {"error status keeps its body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", "gone", ""},
            {"header block cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", "",
             "HTTP response cut short in its header block"},
            {"empty answer", "", "", "Invalid HTTP response"},
            {"not HTTP", "NOT HTTP AT ALL\r\n\r\n", "", "Invalid HTTP response"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty error column means the body is compared instead. Should the parser throw in
        // that branch, the exception reaches the framework and fails the test.
        if (c.error.empty()) {
            EXPECT_EQ(parseHttpAnswer(c.answer).body, c.body);
        } else {
            EXPECT_EQ(errorOf([&] { parseHttpAnswer(c.answer); }), c.error);
        }
    }
}

// The header must survive together with the coded body: it is what tells a later step, such as
// decodedBody below, that the body still needs decoding.
TEST(ParseHttpAnswer, ChunkedBodyKeepsItsTransferEncoding) {
    const HttpResponse response =
            parseHttpAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX: y\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
    EXPECT_EQ(response.body, "3\r\nabc\r\n0\r\n\r\n");
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ(response.headers, (Headers{{"Transfer-Encoding", "chunked"}, {"X", "y"}}));
}

// ---- chunked decoding ----

struct ChunkedCase {
    const char* name;
    std::string body;
    std::string data;
    ChunkedScanner::Status status;
    // True once the zero-sized chunk has been read, which may be earlier than Done. After "0\r\n"
    // all data is known, but the closing blank line is still awaited, so that row expects NeedMore
    // together with true.
    bool dataComplete;
};

TEST(DecodeChunked, Cases) {
    using S = ChunkedScanner::Status;
    // Sizes are hexadecimal: "A" announces 10 bytes, "b" 11, and "10" announces 16, of which only
    // three arrive, so more is needed. "10000000000000000" is 16 to the power of 16, one more than
    // 64 bits can hold. The 5000 zeros have the value 0 and are refused for the length of the line
    // alone. Data read before a fault is kept: "hello" remains although the bytes after it are
    // wrong.
    const ChunkedCase cases[] = {
            {"one chunk", "5\r\nhello\r\n0\r\n\r\n", "hello", S::Done, true},
            {"no last chunk", "5\r\nhello\r\n", "hello", S::NeedMore, false},
            {"empty", "", "", S::NeedMore, false},
            {"only the last chunk", "0\r\n\r\n", "", S::Done, true},
            {"last chunk without the final line", "5\r\nhello\r\n0\r\n", "hello", S::NeedMore, true},
            {"trailer fields skipped", "2\r\nab\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\nafter", "ab", S::Done, true},
            {"extensions ignored", "5;name=value\r\nhello\r\n3 ; x\r\nabc\r\n0\r\n\r\n", "helloabc", S::Done, true},
            {"upper and lower hex", "A\r\n0123456789\r\nb\r\n0123456789a\r\n0\r\n\r\n", "01234567890123456789a",
             S::Done, true},
            {"data with line breaks", "4\r\n\r\n\r\n\r\n0\r\n\r\n", "\r\n\r\n", S::Done, true},
            {"size beyond the body", "10\r\nabc", "abc", S::NeedMore, false},
            {"not a number", "zz\r\nhello\r\n0\r\n\r\n", "", S::Malformed, false},
            {"hex prefix", "0x5\r\nhello\r\n0\r\n\r\n", "", S::Malformed, false},
            {"sign", "-1\r\nhello\r\n", "", S::Malformed, false},
            {"junk after the digits", "5garbage\r\nhello\r\n", "", S::Malformed, false},
            {"missing line end after the data", "5\r\nhelloXX0\r\n\r\n", "hello", S::Malformed, false},
            {"size too large", "10000000000000000\r\n", "", S::Malformed, false},
            {"size line too long", std::string(5000, '0') + "\r\n", "", S::Malformed, false},
            {"bare line feeds", "5\nhello\n0\n\n", "", S::Malformed, false},
    };
    for (const ChunkedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkedDecodeResult result = decodeChunked(c.body);
        EXPECT_EQ(result.data, c.data);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.dataComplete, c.dataComplete);
        // The error text is filled exactly when the status is Malformed; a body that merely stops
        // early leaves it empty.
        EXPECT_EQ(result.error.empty(), c.status != S::Malformed);
    }
}

// One scanner sees every prefix from the empty one upwards. It must remember how far it got and
// append only new data, otherwise "hello" would be added again with each longer prefix. The body
// has 61 bytes, the last 4 being "rest", so Done is due at 57, and consumed() must stop there too.
TEST(DecodeChunked, ByteByByteMatchesOneGo) {
    const std::string body = "5;x=1\r\nhello\r\n1A\r\n" + std::string(26, 'q') + "\r\n0\r\nT: 1\r\n\r\nrest";
    ChunkedScanner scanner;
    std::string data;
    ChunkedScanner::Status status = ChunkedScanner::Status::NeedMore;
    std::size_t doneAt = 0;
    for (std::size_t n = 0; n <= body.size(); n++) {
        status = scanner.advance(std::string_view(body).substr(0, n), &data);
        if (status == ChunkedScanner::Status::Done) {
            doneAt = n;
            break;
        }
        // An ASSERT, because after a wrong status the remaining prefixes would only repeat the
        // failure; the prefix length is printed to show where it began.
        ASSERT_EQ(status, ChunkedScanner::Status::NeedMore) << n;
    }
    EXPECT_EQ(status, ChunkedScanner::Status::Done);
    EXPECT_EQ(doneAt, body.size() - 4);
    EXPECT_EQ(scanner.consumed(), body.size() - 4);
    EXPECT_EQ(data, decodeChunked(body).data);
}

// This decoder replaces the body in place and is more lenient than decodeChunked: "0x5" with a
// leading blank is read as 5, and the bytes after the data may be anything. It differs on short
// data as well. With 16 bytes announced and "abc" left, decodeChunked keeps "abc", while here only
// the earlier chunk "ab" remains and a box is shown. The excerpt starts at the size line that
// failed, not at the start of the body.
TEST(DecodeChunkedBody, DecodesWhatItCanAndShowsABoxForBrokenChunks) {
    struct Case {
        const char* name;
        std::string body;
        std::string data;
        const char* boxTitle; // or nullptr for no box
        std::string boxText;
    };
    // Its 1504 bytes must exceed chunkedErrorExcerptLength, or the excerpt would not be cut. The
    // expected text counts "zz" and two dots for CR LF as the first four characters, fills up with
    // q, and then adds "...".
    const std::string long1500 = "zz\r\n" + std::string(1500, 'q');
    const Case cases[] = {
            {"one chunk and the last", "5\r\nhello\r\n0\r\n\r\n", "hello", nullptr, ""},
            {"no last chunk", "5\r\nhello\r\n", "hello", nullptr, ""},
            {"two chunks, extension, trailer", "5;x=1\r\nhello\r\n6\r\n world\r\n0\r\nT: 1\r\n\r\n", "hello world",
             nullptr, ""},
            {"hex prefix and blanks", " 0x5\r\nhello\r\n0\r\n\r\n", "hello", nullptr, ""},
            {"upper and lower hex", "A\r\n0123456789\r\nb\r\n0123456789a\r\n0\r\n\r\n", "01234567890123456789a",
             nullptr, ""},
            {"data ending the body", "5\r\nhello", "hello", nullptr, ""},
            {"the two bytes after the data are dropped unread", "5\r\nhelloXX3\r\nabc\r\n0\r\n\r\n", "helloabc",
             nullptr, ""},
            {"no CR LF at all", "5\nhello\n0\n\n", "", nullptr, ""},
            {"empty", "", "", nullptr, ""},
            // The box shows a short excerpt of the server's bytes, the unprintable ones as dots.
            {"size that is no number", "zz\r\nhello\r\n0\r\n\r\n", "", "Invalid chunk size", "zz..hello..0...."},
            {"size beyond the body, after a good chunk", "2\r\nab\r\n10\r\nabc", "ab",
             "Chunk size beyond the end of the body", "10..abc"},
            {"size too large", "10000000000000000\r\nx", "", "Chunk size too large", "10000000000000000..x"},
            {"box text cut short", long1500, "", "Invalid chunk size",
             "zz.." + std::string(chunkedErrorExcerptLength - 4, 'q') + "..."},
            {"binary body", std::string("zz\r\n\x89PNG\0\xFF\x01", 11), "", "Invalid chunk size", "zz...PNG..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all rows, so a box left from an earlier row would spoil the
        // count below.
        TestBoxes::boxes().clear();
        HttpResponse response;
        response.body = c.body;
        decodeChunkedBody(response, TestBoxes::recordErrorBox);
        EXPECT_EQ(response.body, c.data);
        // An ASSERT, since the lines below read the first box and there must be one.
        ASSERT_EQ(TestBoxes::boxes().size(), c.boxTitle ? 1u : 0u);
        if (c.boxTitle) {
            EXPECT_EQ(TestBoxes::boxes()[0].caption, c.boxTitle);
            EXPECT_EQ(TestBoxes::boxes()[0].text, c.boxText);
        }
    }
}

// ---- framing while an answer arrives ----

constexpr std::size_t never = std::string::npos;

// Feeds `answer` a byte at a time; the length at which the framing first reports completion.
std::size_t completeAt(const std::string& answer, std::size_t limit = defaultMaxHttpAnswerSize) {
    // One framing object gets all the prefixes, so whatever it remembers between calls is tested
    // too. Exceptions from isComplete pass through to the caller, which the RefusesEarly test
    // relies on. The result "never" is the largest size_t and cannot be mistaken for a real
    // length.
    HttpAnswerFraming framing(limit);
    for (std::size_t n = 1; n <= answer.size(); n++)
        if (framing.isComplete(std::string_view(answer).substr(0, n)))
            return n;
    return never;
}

// The body as a client would use it: a chunked one decoded.
std::string decodedBody(const std::string& answer) {
    // Works on the parsed response because parsing leaves both the coded body and its header in
    // place. No box function is passed: the answers that reach this helper have unbroken chunks.
    HttpResponse response = parseHttpAnswer(answer);
    if (getBodyFraming(response).kind == HttpBodyKind::Chunked)
        decodeChunkedBody(response, nullptr);
    return response.body;
}

TEST(HttpAnswerFraming, CompletesAtTheEndOfTheBody) {
    struct Case {
        const char* name;
        std::string answer;
        std::size_t complete; // prefix length, or never
    };
    // The trailer line "T: x" makes the end fall after the blank line that follows it. Reporting
    // completion at "0\r\n" would leave bytes of this answer unread.
    const std::string chunked = chunkedHead + "5\r\nhello\r\n0\r\nT: x\r\n\r\n";
    const std::string noContent = "HTTP/1.1 204 No Content\r\n\r\n";
    // One empty line ahead of the status line is tolerated and counts towards the length: 2 + 38 +
    // 1 gives 41 bytes.
    const std::string leadingBlank = "\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n!";
    const Case cases[] = {
            {"length", lengthHead + "helloEXTRA", lengthHead.size() + 5},
            {"length zero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nzzz", 38},
            {"chunked with a trailer", chunked + "EXTRA", chunked.size()},
            {"chunked without the last chunk", chunkedHead + "5\r\nhello\r\n", never},
            {"no content", noContent + "junk", noContent.size()},
            {"until close", "HTTP/1.0 200 OK\r\n\r\n" + std::string(3000, 'b'), never},
            {"head still arriving", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", never},
            {"blank line before the status line", leadingBlank, leadingBlank.size()},
            {"status line split over lines", "HTTP/1.1\n\n200 OK\r\n\r\n", never},
            // broken chunks cannot tell where the body ends
            {"broken chunk", chunkedHead + "zz\r\nhello\r\n0\r\n\r\n", never},
            {"chunk without its line end", chunkedHead + "5\r\nhelloXX0\r\n\r\n", never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t at = completeAt(c.answer);
        EXPECT_EQ(at, c.complete);
        // Whatever was complete then parses as the whole answer does.
        if (at != never) {
            // Checks that framing and parser agree on the end: bytes after the reported length
            // must not change the decoded body.
            EXPECT_EQ(decodedBody(c.answer.substr(0, at)), decodedBody(c.answer));
        }
        // One piece gives the same verdict as a byte at a time.
        EXPECT_EQ(HttpAnswerFraming(defaultMaxHttpAnswerSize).isComplete(c.answer), at != never);
    }
}

// Each limit is chosen so that the named check is the one that fires. With a limit of 100 the head
// announcing 1000 bytes is itself only 41 long, so the announced length is refused before any body
// arrives. Chunk size "80" is 128 in decimal, above 100. The endless header has 70000 bytes under
// a limit of 1000000, so a separate, smaller bound on the header block must stop it.
TEST(HttpAnswerFraming, RefusesEarly) {
    struct Case {
        const char* name;
        std::string answer;
        std::size_t limit;
        std::string error;
    };
    const Case cases[] = {
            {"header line without a colon", "HTTP/1.1 200 OK\r\nbad line\r\n\r\n", 1000, "Invalid HTTP response"},
            {"status line not HTTP", "NOT HTTP\r\n", 1000, "Invalid HTTP response"},
            {"length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 100,
             "HTTP response exceeds the size limit of 100 bytes"},
            {"length beyond any limit", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999999\r\n\r\n",
             defaultMaxHttpAnswerSize, tooLargeMessage(defaultMaxHttpAnswerSize)},
            {"body beyond the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(200, 'x'), 100,
             "HTTP response exceeds the size limit of 100 bytes"},
            {"chunks beyond the limit", chunkedHead + "80\r\n" + std::string(128, 'x') + "\r\n", 100,
             "HTTP response exceeds the size limit of 100 bytes"},
            {"endless header block", "HTTP/1.1 200 OK\r\n" + std::string(70000, 'h'), 1000000,
             "HTTP response header block too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { completeAt(c.answer, c.limit); }), c.error);
    }
}

// ---- server side ----

TEST(ParseHttpRequest, Fields) {
    // The path keeps its query, which generateHttpRequest would refuse, and host is the raw header
    // value "h:81" with the port still attached.
    const HttpRequest request = parseHttpRequest("GET /packs?x=1 HTTP/1.1\r\nHost: h:81\r\nA: b\r\n\r\nbody");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/packs?x=1");
    EXPECT_EQ(request.httpVer, "HTTP/1.1");
    EXPECT_EQ(request.host, "h:81");
    EXPECT_EQ(request.headers, (Headers{{"A", "b"}, {"Host", "h:81"}}));
    EXPECT_EQ(request.body, "body");

    // A request needs a Host header, a colon in each header line and a complete request line. The
    // failures are caught by errorOf, so they carry the same exception type as a bad answer and
    // differ only in the text.
    for (const char* text :
         {"GET / HTTP/1.1\r\nA: b\r\n\r\n", "GET / HTTP/1.1\r\nHost: h\r\nno colon\r\n\r\n", "GET /"})
        EXPECT_EQ(errorOf([&] { parseHttpRequest(text); }), "Invalid HTTP request") << text;
}

TEST(GenerateHttpResponse, BytesAndRoundTrip) {
    HttpResponse response;
    response.httpVer = "HTTP/1.1";
    response.code = 200;
    response.statusText = "OK";
    response.headers = {{"B", "c"}};
    response.body = "hi";
    // Content-Length is not among the headers set above; it is derived from the two bytes of the
    // body. That lets the client's parser below find the end of the body again.
    const std::string bytes = generateHttpResponse(response);
    EXPECT_EQ(bytes, "HTTP/1.1 200 OK\r\nB: c\r\nContent-Length: 2\r\n\r\nhi");
    const HttpResponse parsed = parseHttpAnswer(bytes);
    EXPECT_EQ(parsed.body, "hi");
    EXPECT_EQ(parsed.statusText, "OK");
    // Uses at(), which throws if the header is missing and so fails the test; operator[] is not
    // available on a const map.
    EXPECT_EQ(parsed.headers.at("B"), "c");
}

} // namespace
