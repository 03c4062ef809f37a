/*
 * Sends HTTP requests over a Socket and returns the answers, either whole in memory or with the
 * body streamed to a sink. In memory, the request text is built, sent, and the answer collected
 * until its framing calls it complete, then parsed. A download passes each block to a
 * DownloadReader, which parses the head once and handles the body by its framing; its finish must
 * follow the reading, as the checks for error codes and cut bodies are there. Both ways turn codes
 * of 400 and above into HTTPErrorException, and the image request builds on the in-memory way.
 */
#include "Network/Http.hpp"
#include "Common/Log.hpp"
#include "Common/Version.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

std::string errorMessage(const HttpResponse& response) {
    std::string message = response.request.host;
    // Port 80 is left out; host h on port 8080 gives "h:8080 responded with code 404 Not Found".
    if (response.request.port != 80)
        message += ":" + std::to_string(response.request.port);
    return message + " responded with code " + std::to_string(response.code) + " " + response.statusText;
}

void printChunkedError(const std::string& text, const std::string& title) {
    logError("%s\n%s", title.c_str(), text.c_str());
}

} // namespace

// The handler that httpGetImage hands to decodeChunkedBody; it writes to the log until another one
// is assigned.
ChunkedErrorBox httpChunkedErrorBox = printChunkedError;

HTTPErrorException::HTTPErrorException(const HttpResponse& response)
        : NetworkException(errorMessage(response)), _response(response) {}

HttpResponse HTTPErrorException::getResponse() const {
    return _response;
}

std::string makeRawRequest(Socket& socket, const std::string& host, std::uint16_t port, const std::string& data,
                           std::size_t maxAnswerSize) {
    const RequestBounds bounds = ScopedRequestBounds::forNewRequest();
    // A batch past its deadline, or cancelled, makes no new connection.
    checkRequestBounds(bounds);
    socket.setBounds(bounds);
    // A host that reads as a numeric address is connected to directly; inetAddressNone sends it to
    // the connection by name.
    const std::uint32_t address = inetAddress(host);
    if (address != inetAddressNone)
        socket.connectToAddress(address, port);
    else
        socket.connectToHost(host, port);
    socket.send(data);
    HttpAnswerFraming framing(maxAnswerSize);
    std::string answer;
    socket.readBlocksUntilIdle([&](std::string_view block) {
        answer.append(block);
        // The framing is given the whole answer so far, not just the new block.
        const bool complete = framing.isComplete(answer);
        // Once the head gives the answer's size, room for all of it at once: no copies as it grows.
        if (const std::size_t expected = framing.expectedSize(); expected > answer.capacity())
            answer.reserve(expected);
        return complete;
    });
    socket.disconnect();
    return answer;
}

HttpResponse makeHttpRequest(Socket& socket, const HttpRequest& request, std::size_t maxAnswerSize) {
    if (socket.isOpen())
        throw AlreadyOpenedException("This socket is already opened");
    const std::string data = generateHttpRequest(request);
    std::string answer =
            makeRawRequest(socket, request.host, static_cast<std::uint16_t>(request.port), data, maxAnswerSize);
    HttpResponse response = parseHttpAnswer(std::move(answer));
    // Must come before the code check: the exception copies the response and builds its message
    // from the request's host and port.
    response.request = request;
    if (response.code >= 400)
        throw HTTPErrorException(response);
    return response;
}

namespace {

// Receives an answer block by block: the head, then the body on to the sink by its framing.
class DownloadReader {
public:
    DownloadReader(const HttpRequest& request, const HttpBodySink& onBody, std::uint64_t maxBodySize,
                   std::size_t maxAnswerSize)
            : _request(request), _onBody(onBody), _maxBodySize(maxBodySize), _maxAnswerSize(maxAnswerSize) {}

    // True when the answer is complete.
    bool take(std::string_view block) {
        if (!_headDone) {
            _head.append(block);
            // Parsed once its empty line is there: a line still arriving could change its meaning.
            const std::size_t from = _scanned > 2 ? _scanned - 2 : 0;
            // The next search starts two characters before this point, which is enough for an
            // empty line split between blocks: with "\n\r" ending one block and "\n" opening the
            // next, it starts at the first "\n".
            _scanned = _head.size();
            if (_head.find("\n\n", from) == std::string::npos && _head.find("\n\r\n", from) == std::string::npos) {
                if (_head.size() > HttpAnswerFraming::maxHeadSize)
                    throw InvalidHTTPAnswerException("HTTP response header block too long");
                return false;
            }
            const HttpHead head = parseHttpHead(_head);
            if (!head.complete)
                return false;
            return startBody(head);
        }
        return feed(block);
    }

    HttpResponse finish() {
        if (!_headDone) {
            // A head may also end at a line too short to be a header (the parser's rule): the answer
            // is then whole once the server has closed.
            const HttpHead head = parseHttpHead(_head);
            if (!head.complete)
                parseHttpAnswer(_head); // throws as a whole answer this short would
            // The result is not needed, since nothing more will arrive; the checks below judge
            // what was received.
            startBody(head);
        }
        // startBody stopped at the head of such an answer, so the sink got none of its body.
        if (_response.code >= 400)
            throw HTTPErrorException(_response);
        if (_framing.kind == HttpBodyKind::Length && _delivered < _framing.length)
            throw InvalidHTTPAnswerException("HTTP response body cut short: received " + std::to_string(_delivered) +
                                             " of " + std::to_string(_framing.length) + " bytes");
        // A chunked body reaches the sink only here, in one piece and after its last chunk was
        // seen, so a broken one is never partly delivered.
        if (_framing.kind == HttpBodyKind::Chunked) {
            if (!_scanner.sawLastChunk())
                throw InvalidHTTPAnswerException(_scanner.error().empty() ? "HTTP chunked body cut short"
                                                                          : _scanner.error());
            deliver(_decoded);
        }
        // Moves the response out, so finish can be called only once.
        return std::move(_response);
    }

private:
    // True when the answer is complete with its head.
    bool startBody(const HttpHead& head) {
        _headDone = true;
        _response = head.response;
        _response.request = _request;
        if (_response.code >= 400)
            return true;
        _framing = getBodyFraming(_response);
        // A declared length over the limit is refused before the sink gets a byte.
        if (_framing.kind == HttpBodyKind::Length && _framing.length > _maxBodySize)
            throw InvalidHTTPAnswerException(tooLargeMessage(static_cast<std::size_t>(_maxBodySize)));
        // A copy of the body bytes that came in the same block as the end of the head, as _head is
        // cleared before they are fed.
        const std::string rest = _head.substr(head.bodyStart);
        _head.clear();
        // feed runs even when rest is empty: a declared length of 0 is then complete at once, with
        // 0 of 0 bytes delivered.
        return _framing.kind == HttpBodyKind::None || feed(rest);
    }

    bool feed(std::string_view data) {
        switch (_framing.kind) {
            case HttpBodyKind::None:
                return true;
            case HttpBodyKind::Length: {
                // Bytes past the declared length are dropped: with length 100 and 90 delivered, a
                // block of 25 passes on 10. The minimum is taken in 64 bits, so a large remainder
                // is not truncated where size_t has 32.
                const std::uint64_t rest = _framing.length - _delivered;
                deliver(data.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(rest, data.size()))));
                return _delivered == _framing.length;
            }
            case HttpBodyKind::Chunked: {
                // Two limits apply: this one to the raw text with its chunk framing, checked
                // before it grows, and _maxBodySize below to the decoded bytes.
                if (_chunked.size() + data.size() > _maxAnswerSize)
                    throw InvalidHTTPAnswerException(tooLargeMessage(_maxAnswerSize));
                _chunked.append(data);
                const ChunkedScanner::Status status = _scanner.advance(_chunked, &_decoded);
                if (_decoded.size() > _maxBodySize)
                    throw InvalidHTTPAnswerException(tooLargeMessage(static_cast<std::size_t>(_maxBodySize)));
                return status == ChunkedScanner::Status::Done;
            }
            // Without a length, only the end of the reading ends the body, and deliver's limit is
            // what bounds it.
            case HttpBodyKind::UntilClose:
                deliver(data);
                return false;
        }
        return false;
    }

    void deliver(std::string_view data) {
        if (data.empty())
            return;
        // Counted and checked before the sink is called, so it never gets more than the limit: at
        // 990 of 1000 bytes, a block of 20 throws and none of it is passed on.
        _delivered += data.size();
        if (_delivered > _maxBodySize)
            throw InvalidHTTPAnswerException(tooLargeMessage(static_cast<std::size_t>(_maxBodySize)));
        _onBody(data);
    }

    // The request and the sink are held by reference and must outlive the reader.
    const HttpRequest& _request;
    const HttpBodySink& _onBody;
    std::uint64_t _maxBodySize;
    std::size_t _maxAnswerSize;
    bool _headDone = false;
    std::string _head;
    // Length of _head at the last search for its empty line.
    std::size_t _scanned = 0;
    HttpResponse _response;
    HttpBodyFraming _framing{HttpBodyKind::UntilClose, 0};
    std::uint64_t _delivered = 0;
    std::string _chunked; // raw, as the scanner needs it whole
    std::string _decoded;
    ChunkedScanner _scanner;
};

} // namespace

HttpResponse makeHttpDownload(Socket& socket, const HttpRequest& request, const HttpBodySink& onBody,
                              std::uint64_t maxBodySize, std::size_t maxAnswerSize) {
    if (socket.isOpen())
        throw AlreadyOpenedException("This socket is already opened");
    // Refused before anything is sent.
    std::string data = generateHttpRequest(request);
    const RequestBounds bounds = ScopedRequestBounds::forNewRequest(requestDeadline, downloadAllowancePerSecond);
    checkRequestBounds(bounds);
    socket.setBounds(bounds);
    const std::uint32_t address = inetAddress(request.host);
    const auto port = static_cast<std::uint16_t>(request.port);
    if (address != inetAddressNone)
        socket.connectToAddress(address, port);
    else
        socket.connectToHost(request.host, port);
    DownloadReader reader(request, onBody, maxBodySize, maxAnswerSize);
    // Whatever sending, the reader or the sink throws, the socket is disconnected before the
    // exception goes on.
    try {
        socket.send(data);
        socket.readBlocksUntilIdle([&reader](std::string_view block) { return reader.take(block); });
    } catch (...) {
        socket.disconnect();
        throw;
    }
    socket.disconnect();
    // Runs after the disconnect, so the exceptions it throws also leave the socket closed.
    return reader.finish();
}

namespace {

// The GET of an image at http://host[:port]/path.
HttpRequest imageRequest(const std::string& url) {
    const std::string rest = url.size() > 7 ? url.substr(7) : std::string();
    const std::size_t slash = rest.find('/');
    std::string host = rest.substr(0, slash);
    const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);

    std::uint16_t port = 80;
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        // Parsed wider than a port so that the range check can work: 70000 cast straight to 16
        // bits would become 4464. Text without a leading number makes stoull throw, which
        // httpGetImage logs as a request with no answer.
        const unsigned long long value = std::stoull(host.substr(colon + 1));
        if (value > 0xFFFF)
            throw std::out_of_range("port out of range: " + host.substr(colon + 1));
        port = static_cast<std::uint16_t>(value);
        host.resize(colon);
    }

    HttpRequest request;
    request.httpVer = "HTTP/1.1";
    request.method = "GET";
    request.host = host;
    request.port = port;
    request.path = path;
    request.headers["Accept"] = "image/png";
    request.headers["User-Agent"] = std::string("Vantrel ") + ownVersion;
    return request;
}

} // namespace

// One console line a request: "url -> code (status)", or "url -> " alone when no answer came.
HttpResponse httpGetImage(const std::string& url) {
    Socket socket;
    HttpResponse response;
    try {
        response = makeHttpRequest(socket, imageRequest(url));
    } catch (const HTTPErrorException& error) {
        // getResponse returns by value; binding it to a const reference keeps that copy alive
        // until the end of the handler.
        const HttpResponse& answer = error.getResponse();
        logLine("%s -> %i (%s)", url.c_str(), answer.code, answer.statusText.c_str());
        throw;
    } catch (...) {
        logLine("%s -> ", url.c_str());
        throw;
    }
    logLine("%s -> %i (%s)", url.c_str(), response.code, response.statusText.c_str());
    // An HTTP/1.1 answer may come in chunks, so the body is decoded here before the caller gets
    // it.
    const auto coding = response.headers.find("Transfer-Encoding");
    if (coding != response.headers.end() && coding->second == "chunked")
        decodeChunkedBody(response, httpChunkedErrorBox);
    return response;
}
