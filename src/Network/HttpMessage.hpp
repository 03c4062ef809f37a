#pragma once

// HTTP/1.1 messages as bytes: request and response records, their serialisation and parsing, and
// the framing of a response body (Content-Length or chunked coding). No I/O here.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Network/Exceptions.hpp"

struct HttpRequest {
    std::string httpVer;
    std::string body;
    std::string method;
    std::string host;
    int port = 0;
    std::map<std::string, std::string> headers;
    std::string path;
};

struct HttpResponse {
    HttpRequest request;
    std::map<std::string, std::string> headers;
    int code = 0;
    std::string statusText;
    std::string httpVer;
    std::string body;
};

// The request's bytes. Throws InvalidHTTPRequestException for a path that is empty or holds a
// control character, a blank, '?', '#' or a backslash, and for a line break in the method, version,
// host or a header (or a ':' in a header name): such a request would not say what the caller meant.
std::string generateHttpRequest(const HttpRequest& request);
std::string generateHttpResponse(const HttpResponse& response);

// The status line and headers; the body is everything after the header block, as received. Each
// line's last character is taken for its carriage return. A header line whose colon ends a bare-LF
// line is printed and throws std::out_of_range.
HttpResponse parseHttpResponse(const std::string& answer);
HttpRequest parseHttpRequest(const std::string& text);

// Shows an error box (text, title); handed in so that this unit needs no window.
using ChunkedErrorBox = void (*)(const std::string& text, const std::string& title);

// At most `length` bytes of text, each byte outside printable ASCII shown as '.', and "..." when cut.
std::string printableExcerpt(std::string_view text, std::size_t length);
// How much of a broken chunked body the error box shows.
inline constexpr std::size_t chunkedErrorExcerptLength = 80;

// Replaces the body by its chunked decoding. Decoding stops at the last chunk, or where no size line
// follows; a size that is no number or runs past the body shows `showError` with a printable excerpt of
// the rest of the body and stops. The body is then what was decoded so far.
void decodeChunkedBody(HttpResponse& response, ChunkedErrorBox showError);

// The whole answer as the client received it: the header block must be complete, and the body is
// cut to its Content-Length (a shorter one throws); a chunked body is left coded. Throws
// InvalidHTTPAnswerException. A moved-in answer lends its buffer to the body, so that a large
// download is not held twice.
HttpResponse parseHttpAnswer(std::string answer);

// Building blocks of the above, public for tests and fuzzing.

struct HttpHead {
    HttpResponse response; // body left empty
    std::size_t bodyStart; // offset of the body in the answer
    bool complete;         // the header block ended with its empty line
};
HttpHead parseHttpHead(std::string_view answer);

enum class HttpBodyKind { None, Length, Chunked, UntilClose };

struct HttpBodyFraming {
    HttpBodyKind kind;
    std::uint64_t length; // for Length
};
HttpBodyFraming getBodyFraming(const HttpResponse& head);

// Walks a chunked body as it arrives; each call resumes where the last one stopped.
class ChunkedScanner {
public:
    enum class Status { NeedMore, Done, Malformed };
    static constexpr std::size_t maxLineLength = 4096;

    // `body` must extend the body given to the previous calls. Decoded data is appended to `out`
    // when given.
    Status advance(std::string_view body, std::string* out = nullptr);

    bool sawLastChunk() const { return _state == State::Trailer || _state == State::Done; }
    // Offset just past the chunked body, once Done.
    std::size_t consumed() const { return _pos; }
    const std::string& error() const { return _error; }

private:
    enum class State { Size, Data, DataEnd, Trailer, Done, Failed };
    Status fail(std::string message);

    State _state = State::Size;
    std::size_t _pos = 0;
    std::uint64_t _remaining = 0;
    std::string _error;
};

struct ChunkedDecodeResult {
    std::string data;
    ChunkedScanner::Status status; // NeedMore when the body ends before the last chunk
    bool dataComplete;             // the last chunk was reached
    std::string error;
};
ChunkedDecodeResult decodeChunked(std::string_view body);

// Tells, while an answer arrives, whether it is complete, so that the read can stop without
// waiting for the server to close or fall silent. Throws InvalidHTTPAnswerException for an answer
// that can never become valid or that grows past the size limit; broken chunks are read until the
// server closes or falls silent.
class HttpAnswerFraming {
public:
    static constexpr std::size_t maxHeadSize = 64 * 1024;

    explicit HttpAnswerFraming(std::size_t maxAnswerSize);
    // `received` must extend what the previous calls were given.
    bool isComplete(std::string_view received);
    // The whole answer's size once its head gave a Content-Length, else 0.
    std::size_t expectedSize() const;

private:
    std::size_t _maxAnswerSize;
    bool _headDone = false;
    std::size_t _scanned = 0;
    std::size_t _bodyStart = 0;
    HttpBodyFraming _framing{HttpBodyKind::UntilClose, 0};
    ChunkedScanner _chunks;
};

std::string tooLargeMessage(std::size_t maxAnswerSize);
