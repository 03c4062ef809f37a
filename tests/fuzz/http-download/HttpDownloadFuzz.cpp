// Input: one byte choosing the size of the blocks the answer arrives in and the body limit, then the
// server's answer. It goes through the download client as a pack archive does, on a socket that hands
// the answer over block by block. Checks that a download fails only with the client's own errors, that
// no more than the limit is handed on, that an error status hands nothing on and is told from the head, and that a download that
// succeeds hands on exactly the body that parsing the whole answer gives.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "Network/Http.hpp"
#include "FuzzCheck.hpp"

namespace {

// The answer in blocks of one size; the read ends when the client says the answer is whole.
class BlockSocket : public Socket {
public:
    BlockSocket(std::string_view answer, std::size_t block) : _answer(answer), _block(block) {}

    void connectToAddress(std::uint32_t, std::uint16_t) override {}
    void connectToHost(const std::string&, std::uint16_t) override {}
    void disconnect() override {}
    void send(const std::string& data) override { require(data.find("\r\n\r\n") == data.size() - 4); }
    std::string read(int) override { return {}; }
    void readBlocksUntilIdle(const BlockSink& sink) override {
        for (std::size_t at = 0; at < _answer.size(); at += _block)
            if (sink(_answer.substr(at, _block)))
                return;
    }

private:
    std::string_view _answer;
    std::size_t _block;
};

// The body of the whole answer as the client that keeps answers in memory reads it.
std::optional<HttpResponse> wholeAnswer(const std::string& answer) {
    try {
        HttpResponse response = parseHttpAnswer(answer);
        if (getBodyFraming(response).kind == HttpBodyKind::Chunked) {
            const ChunkedDecodeResult decoded = decodeChunked(response.body);
            if (!decoded.dataComplete)
                return std::nullopt;
            response.body = decoded.data;
        }
        return response;
    } catch (const InvalidHTTPAnswerException&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t block = 1 + data[0] % 32;
    const std::uint64_t limit = data[0] >= 224 ? 16 * (data[0] - 223) : 1 << 20;
    const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);

    HttpRequest request;
    request.httpVer = "HTTP/1.1";
    request.method = "GET";
    request.host = "127.0.0.1";
    request.port = 8000;
    request.path = "/packs/p.zip";
    std::string body;
    BlockSocket socket(answer, block);
    std::optional<HttpResponse> response;
    bool errorStatus = false;
    try {
        response = makeHttpDownload(
                socket, request, [&](std::string_view piece) { body.append(piece); }, limit, 1 << 20);
    } catch (const HTTPErrorException& error) {
        errorStatus = true;
        require(error.getResponse().code >= 400 && body.empty());
    } catch (const InvalidHTTPAnswerException&) {
    } catch (const std::out_of_range&) {
    }
    require(body.size() <= limit);
    const std::optional<HttpResponse> whole = wholeAnswer(answer);
    if (response) {
        require(response->code < 400 && response->body.empty());
        require(whole.has_value());
        require(response->code == whole->code && response->headers == whole->headers);
        require(body == whole->body);
    }
    // An error status is told from the head alone: its body is never read.
    if (errorStatus)
        require(parseHttpHead(answer).response.code >= 400);
    return 0;
}
