#pragma once

// The HTTP/1.1 client: one request per connection on a Socket.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Network/HttpMessage.hpp"
#include "Network/Socket.hpp"

class HTTPErrorException : public NetworkException {
public:
    explicit HTTPErrorException(const HttpResponse& response);
    HTTPErrorException(const HTTPErrorException& other) = default;
    HttpResponse getResponse() const;

private:
    HttpResponse _response;
};

// A 32-bit process cannot hold unbounded downloads; answers above this size are refused.
constexpr std::size_t defaultMaxHttpAnswerSize = 64 * 1024 * 1024;

// Connects, sends `data` and reads the answer until it is complete (by its Content-Length or its
// last chunk), the server closes, or the server falls silent; then disconnects. The whole exchange
// ends by requestDeadline (and within the bounds of the thread's ScopedRequestBounds): past it, or
// once cancelled, it throws RequestTimeoutException or RequestCancelledException.
std::string makeRawRequest(Socket& socket, const std::string& host, std::uint16_t port, const std::string& data,
                           std::size_t maxAnswerSize = defaultMaxHttpAnswerSize);

// Sends the request and parses the answer; a status of 400 or more throws HTTPErrorException.
HttpResponse makeHttpRequest(Socket& socket, const HttpRequest& request,
                             std::size_t maxAnswerSize = defaultMaxHttpAnswerSize);

// Called with each block of a downloaded body, in order. It may throw to abandon the download.
using HttpBodySink = std::function<void(std::string_view block)>;

// A download's deadline grows by one second for every this many bytes received: a large archive that
// keeps coming is not cut short, one that drips is.
constexpr std::size_t downloadAllowancePerSecond = 64 * 1024;

// makeHttpRequest for answers too large to hold: the body is handed to `onBody` as it arrives and the
// response comes back with an empty body. A chunked body is decoded before it is handed on (and held
// until its last chunk, within maxAnswerSize). A status of 400 or more throws HTTPErrorException
// before any of the body is handed on. A body cut short throws InvalidHTTPAnswerException; so does
// one longer than maxBodySize.
HttpResponse makeHttpDownload(Socket& socket, const HttpRequest& request, const HttpBodySink& onBody,
                              std::uint64_t maxBodySize, std::size_t maxAnswerSize = defaultMaxHttpAnswerSize);

// Where httpGetImage reports a broken chunked body; start-up points it at the game's message box.
// By default the error goes to the error stream.
extern ChunkedErrorBox httpChunkedErrorBox;

// GET of an "http://" URL (the caller checks the prefix), asking for a PNG picture. A body sent with
// "Transfer-Encoding: chunked" comes back decoded.
HttpResponse httpGetImage(const std::string& url);
