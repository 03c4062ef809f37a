// Input: one byte choosing the piece size, then a chunked body. Checks that scanning it as it
// arrives equals scanning it in one go, that the client's decoding agrees with a body the scanner
// accepts whole, and that any payload survives an encode-decode round trip.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Network/HttpMessage.hpp"
#include "FuzzCheck.hpp"

namespace {

int boxes = 0;

void countBox(const std::string& text, const std::string& title) {
    require(!title.empty() && text.size() <= 1000);
    boxes++;
}

// The input bytes as a payload, cut into chunks whose sizes come from the payload itself.
std::string encodeChunked(const std::string& payload, bool upper) {
    std::string out;
    std::size_t pos = 0;
    while (pos < payload.size()) {
        const std::size_t size =
                std::min<std::size_t>(1 + static_cast<std::uint8_t>(payload[pos]) % 300, payload.size() - pos);
        char line[32];
        std::snprintf(line, sizeof(line), upper ? "%zX" : "%zx;e=1", size);
        out += line;
        out += "\r\n";
        out.append(payload, pos, size);
        out += "\r\n";
        pos += size;
    }
    return out + "0\r\nTrailer: x\r\n\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t stride = 1 + data[0] % 64;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    const ChunkedDecodeResult whole = decodeChunked(body);
    require(whole.data.size() <= body.size());

    ChunkedScanner scanner;
    std::string data2;
    ChunkedScanner::Status status = ChunkedScanner::Status::NeedMore;
    for (std::size_t n = std::min(stride, body.size());; n = std::min(n + stride, body.size())) {
        status = scanner.advance(std::string_view(body).substr(0, n), &data2);
        if (status != ChunkedScanner::Status::NeedMore || n == body.size())
            break;
    }
    require(status == whole.status);
    require(data2 == whole.data);
    require(scanner.sawLastChunk() == whole.dataComplete);
    if (status == ChunkedScanner::Status::Done)
        require(scanner.consumed() <= body.size());

    HttpResponse response;
    response.body = body;
    boxes = 0;
    decodeChunkedBody(response, countBox);
    require(boxes <= 1);
    require(response.body.size() <= body.size());
    if (whole.dataComplete)
        require(boxes == 0 && response.body == whole.data);

    const ChunkedDecodeResult roundTrip = decodeChunked(encodeChunked(body, data[0] & 1));
    require(roundTrip.status == ChunkedScanner::Status::Done);
    require(roundTrip.data == body);
    return 0;
}
