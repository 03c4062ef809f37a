#include "Network/Http.hpp"
#include "Common/Log.hpp"
#include "Common/Version.hpp"

#include <stdexcept>
#include <utility>

namespace {

std::string errorMessage(const HttpResponse& response) {
    std::string message = response.request.host;
    if (response.request.port != 80)
        message += ":" + std::to_string(response.request.port);
    return message + " responded with code " + std::to_string(response.code) + " " + response.statusText;
}

void printChunkedError(const std::string& text, const std::string& title) {
    logError("%s\n%s", title.c_str(), text.c_str());
}

} // namespace

ChunkedErrorBox httpChunkedErrorBox = printChunkedError;

HTTPErrorException::HTTPErrorException(const HttpResponse& response)
        : NetworkException(errorMessage(response)), _response(response) {}

HttpResponse HTTPErrorException::getResponse() const {
    return _response;
}

std::string makeRawRequest(Socket& socket, const std::string& host, std::uint16_t port, const std::string& data,
                           std::size_t maxAnswerSize) {
    const std::uint32_t address = inetAddress(host);
    if (address != inetAddressNone)
        socket.connectToAddress(address, port);
    else
        socket.connectToHost(host, port);
    socket.send(data);
    HttpAnswerFraming framing(maxAnswerSize);
    std::string answer =
            socket.readUntilIdle([&framing](std::string_view received) { return framing.isComplete(received); });
    socket.disconnect();
    return answer;
}

HttpResponse makeHttpRequest(Socket& socket, const HttpRequest& request, std::size_t maxAnswerSize) {
    if (socket.isOpen())
        throw AlreadyOpenedException("This socket is already opened");
    std::string answer = makeRawRequest(socket, request.host, static_cast<std::uint16_t>(request.port),
                                        generateHttpRequest(request), maxAnswerSize);
    HttpResponse response = parseHttpAnswer(std::move(answer));
    response.request = request;
    if (response.code >= 400)
        throw HTTPErrorException(response);
    return response;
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
        const HttpResponse& answer = error.getResponse();
        logLine("%s -> %i (%s)", url.c_str(), answer.code, answer.statusText.c_str());
        throw;
    } catch (...) {
        logLine("%s -> ", url.c_str());
        throw;
    }
    logLine("%s -> %i (%s)", url.c_str(), response.code, response.statusText.c_str());
    const auto coding = response.headers.find("Transfer-Encoding");
    if (coding != response.headers.end() && coding->second == "chunked")
        decodeChunkedBody(response, httpChunkedErrorBox);
    return response;
}
