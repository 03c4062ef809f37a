// Input: one byte choosing how the answer arrives (piece size, size limit), then the answer.
// Checks that the lenient and strict parsers never fail other than with their own exception (or the
// out_of_range of a header line that ends at its colon), and that the framing used while receiving
// agrees with the parse of the whole answer.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "Network/HttpMessage.hpp"
#include "FuzzCheck.hpp"

namespace {

std::optional<HttpResponse> strictParse(std::string_view answer) {
    try {
        HttpResponse response = parseHttpAnswer(std::string(answer));
        // Compared as a client uses it: bytes after the last chunk do not count.
        if (getBodyFraming(response).kind == HttpBodyKind::Chunked)
            decodeChunkedBody(response, nullptr);
        return response;
    } catch (const InvalidHTTPAnswerException&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

bool sameResponse(const HttpResponse& a, const HttpResponse& b) {
    return a.code == b.code && a.statusText == b.statusText && a.httpVer == b.httpVer && a.headers == b.headers &&
           a.body == b.body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t stride = 1 + data[0] % 32;
    const std::size_t limit = data[0] >= 224 ? 16 * (data[0] - 223) : SIZE_MAX;
    const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);

    try {
        const HttpResponse lenient = parseHttpResponse(answer);
        const HttpHead head = parseHttpHead(answer);
        require(lenient.body == answer.substr(head.bodyStart));
        require(head.bodyStart <= answer.size());
    } catch (const InvalidHTTPAnswerException&) {
    } catch (const std::out_of_range&) {
    }
    try {
        parseHttpRequest(answer);
    } catch (const InvalidHTTPAnswerException&) {
    } catch (const std::out_of_range&) {
    }

    const std::optional<HttpResponse> whole = strictParse(answer);
    if (whole)
        require(whole->body.size() <= answer.size());

    HttpAnswerFraming framing(limit);
    std::size_t completeAt = std::string::npos;
    bool refused = false;
    bool limitRefusal = false;
    for (std::size_t n = std::min(stride, answer.size());; n = std::min(n + stride, answer.size())) {
        try {
            if (framing.isComplete(std::string_view(answer).substr(0, n))) {
                completeAt = n;
                break;
            }
        } catch (const InvalidHTTPAnswerException& error) {
            refused = true;
            const std::string text = error.what();
            limitRefusal = text == tooLargeMessage(limit) || text == "HTTP response header block too long";
            break;
        } catch (const std::out_of_range&) {
            refused = true;
            break;
        }
        if (n == answer.size())
            break;
    }

    if (completeAt != std::string::npos) {
        // What the read stopped at is a whole answer, the same as the full input gives.
        const std::optional<HttpResponse> prefix = strictParse(std::string_view(answer).substr(0, completeAt));
        require(prefix.has_value());
        require(whole.has_value());
        require(sameResponse(*prefix, *whole));
    }
    if (refused && !limitRefusal)
        require(!whole.has_value());
    if (limitRefusal)
        require(limit != SIZE_MAX || answer.size() > HttpAnswerFraming::maxHeadSize);
    return 0;
}
