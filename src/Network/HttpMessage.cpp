/*
 * Turns HTTP/1.1 requests and responses into bytes and back, and works out where a response body
 * ends. parseHead reads the status line and headers for the whole-answer parsers and for
 * HttpAnswerFraming, which judges an answer while it is still arriving. getBodyFraming then picks
 * the rule that ends the body: parseHttpAnswer cuts a finished answer by it, isComplete uses it to
 * say when reading may stop. Chunked bodies have two readers: ChunkedScanner is strict and resumes
 * between calls, so its input may only grow, while decodeChunkedBody is lenient and keeps what it
 * decoded before an error.
 */
#include "Network/HttpMessage.hpp"
#include "Common/Log.hpp"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace {

const char* const invalidResponse = "Invalid HTTP response";
const char* const invalidRequest = "Invalid HTTP request";

// Compares against fixed ASCII characters, so the result depends neither on the locale nor on the
// sign of char.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Changes ASCII letters only; bytes of 0x80 and up pass unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The result is a view into the caller's characters and is valid only as long as they are.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void skipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isSpace(text[pos]))
        pos++;
}

// A whitespace-separated word, as a stream would read it; empty when the text has none.
std::string_view readWord(std::string_view text, std::size_t& pos) {
    // Line breaks are skipped as well, so a word may come from a later line than the one before
    // it.
    skipSpaces(text, pos);
    const std::size_t start = pos;
    while (pos < text.size() && !isSpace(text[pos]))
        pos++;
    // pos is left on the space that ended the word, not past it, so that a search for '\n' from
    // there still finds the end of the current line.
    return text.substr(start, pos - start);
}

// bodyStart counts from the start of the whole text, not from where the headers began. complete is
// false when the text ran out before a terminated short line.
struct HeaderBlock {
    std::size_t bodyStart;
    bool complete;
};

// Header lines from `pos` until a line shorter than 3 characters (the empty line "\r") or the end of
// the text. Key: the text before the first ':'; value: from two characters after it (skipping ": ")
// up to the line's last character, which is taken for the carriage return even when it is none.
HeaderBlock readHeaderLines(std::string_view text, std::size_t pos, std::map<std::string, std::string>& headers,
                            const char* error) {
    while (pos < text.size()) {
        const std::size_t lineEnd = text.find('\n', pos);
        const bool terminated = lineEnd != std::string_view::npos;
        const std::string_view line = text.substr(pos, (terminated ? lineEnd : text.size()) - pos);
        const std::size_t next = terminated ? lineEnd + 1 : text.size();
        // A short last line without its '\n' does not end the block: after "A: b\r\n\r" the result
        // is incomplete, because the line feed may still be on its way.
        if (line.size() < 3)
            return {next, terminated};
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            throw InvalidHTTPAnswerException(error);
        const std::size_t valueStart = colon + 2;
        if (valueStart > line.size()) {
            // A bare-LF line whose colon is its last character: no room for ": " and the line end.
            logLine("%.*s", static_cast<int>(line.size()), line.data());
            throw std::out_of_range("Invalid HTTP header line: nothing after its colon");
        }
        // For "Age: 5\r" the colon is at 3, valueStart is 5 and the size 7, so one character is
        // kept: "5". For "Age:\r" valueStart equals the size and the value is empty.
        const std::string_view value =
                valueStart == line.size() ? std::string_view() : line.substr(valueStart, line.size() - valueStart - 1);
        // A header repeated with the same spelling overwrites the earlier one. Spellings that
        // differ in case stay separate entries, so a lookup that must ignore case has to walk the
        // map, as getBodyFraming does.
        headers[std::string(line.substr(0, colon))] = std::string(value);
        pos = next;
    }
    return {text.size(), false};
}

// With partial set, a text that ends before the status code gives an incomplete head instead of an
// exception, since the rest may still arrive. An incomplete head has its bodyStart at the end of
// the text.
HttpHead parseHead(std::string_view answer, bool partial) {
    HttpHead head{};
    std::size_t pos = 0;
    const std::string_view version = readWord(answer, pos);
    skipSpaces(answer, pos);
    if (partial && pos == answer.size()) {
        head.bodyStart = answer.size();
        head.complete = false;
        return head;
    }
    if (version.empty())
        throw InvalidHTTPAnswerException(invalidResponse);

    // Digits only: a signed or oversized code is no HTTP status.
    const std::size_t digits = pos;
    // Wider than int, so that the multiplication cannot overflow before the check against INT_MAX:
    // code is at most INT_MAX when it is multiplied by ten.
    std::int64_t code = 0;
    while (pos < answer.size() && answer[pos] >= '0' && answer[pos] <= '9') {
        code = code * 10 + (answer[pos] - '0');
        if (code > INT_MAX)
            throw InvalidHTTPAnswerException(invalidResponse);
        pos++;
    }
    if (pos == digits)
        throw InvalidHTTPAnswerException(invalidResponse);
    head.response.httpVer = std::string(version);
    head.response.code = static_cast<int>(code);

    // The rest of the status line without its first character (the space after the code) and its
    // last (the carriage return); a rest too short for both leaves the text empty.
    const std::size_t lineEnd = answer.find('\n', pos);
    const std::string_view rest =
            answer.substr(pos, (lineEnd == std::string_view::npos ? answer.size() : lineEnd) - pos);
    // After "HTTP/1.1 404" the rest is " Not Found\r", 11 characters, of which the 9 in the middle
    // are kept.
    if (rest.size() > 2)
        head.response.statusText = std::string(rest.substr(1, rest.size() - 2));
    // A status line without its line feed is not an error here. parseHttpAnswer refuses the
    // incomplete head, whereas parseHttpResponse returns it with an empty body.
    if (lineEnd == std::string_view::npos) {
        head.bodyStart = answer.size();
        head.complete = false;
        return head;
    }

    const HeaderBlock block = readHeaderLines(answer, lineEnd + 1, head.response.headers, invalidResponse);
    head.bodyStart = block.bodyStart;
    head.complete = block.complete;
    return head;
}

// Headers come out in the map's key order, not in the order they were added. The closing empty
// line is written even when there are no headers, because it marks where the body starts.
void writeHeaders(std::string& out, const std::map<std::string, std::string>& headers) {
    for (const auto& [key, value] : headers) {
        out += key;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    out += "\r\n";
}

// A Content-Length set by the caller is kept as it is, and an empty body gets none.
void addContentLength(std::map<std::string, std::string>& headers, const std::string& body) {
    if (headers.find("Content-Length") == headers.end() && !body.empty())
        headers["Content-Length"] = std::to_string(body.size());
}

std::string cutShortMessage(std::size_t received, std::uint64_t expected) {
    return "HTTP response body cut short: received " + std::to_string(received) + " of " + std::to_string(expected) +
           " bytes";
}

// Returns -1 for anything that is no hexadecimal digit. Callers must test for that before
// converting to an unsigned type, where -1 would become a huge value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string printableExcerpt(std::string_view text, std::size_t length) {
    std::string excerpt;
    // length counts bytes of the input; the "..." comes on top, so the excerpt can be three
    // characters longer than length.
    for (const char c : text.substr(0, length)) {
        const auto byte = static_cast<unsigned char>(c);
        excerpt += byte >= 0x20 && byte < 0x7F ? c : '.';
    }
    if (text.size() > length)
        excerpt += "...";
    return excerpt;
}

namespace {

bool isRequestPathByte(char c) {
    // Read as unsigned, bytes of 0x80 and up pass, so a UTF-8 path is accepted. As a signed char
    // they would be negative and fail the comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F && c != '?' && c != '#' && c != '\\';
}

bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

std::string generateHttpRequest(const HttpRequest& request) {
    // What goes into the request line and header lines must not end or split them: a path with a line
    // break would smuggle a second request, a blank would end the target early. Query and fragment are
    // no part of any request this client makes, and a backslash is no URL path character (servers read
    // it as a separator or as a name byte, each their own way).
    if (request.path.empty() || !std::all_of(request.path.begin(), request.path.end(), isRequestPathByte))
        throw InvalidHTTPRequestException("Refused request path \"" + printableExcerpt(request.path, 200) +
                                          "\": it is empty or holds a control character, a blank, '?', '#' or '\\'");
    // The path is not tested again: isRequestPathByte has already refused CR and LF along with the
    // other control characters.
    if (holdsLineBreak(request.method) || holdsLineBreak(request.httpVer) || holdsLineBreak(request.host))
        throw InvalidHTTPRequestException("Refused request: a line break in its request line or host");
    // A reader splits the line at its first colon, as readHeaderLines does, so a colon in the name
    // would move part of the name into the value.
    for (const auto& [key, value] : request.headers)
        if (holdsLineBreak(key) || holdsLineBreak(value) || key.find(':') != std::string::npos)
            throw InvalidHTTPRequestException("Refused request: header \"" + printableExcerpt(key, 100) +
                                              "\" would break its line");
    // Host and Content-Length are filled in on a copy, so the caller's request stays as it was.
    HttpRequest copy = request;
    // Host "example.org" with port 8080 gives "example.org:8080", with port 80 just "example.org".
    // Any other port is written out, 443 included. A Host header set by the caller wins.
    if (copy.headers.find("Host") == copy.headers.end())
        copy.headers["Host"] = copy.host + (copy.port != 80 ? ":" + std::to_string(copy.port) : std::string());
    addContentLength(copy.headers, copy.body);

    std::string out = copy.method + " " + copy.path + " " + copy.httpVer + "\r\n";
    writeHeaders(out, copy.headers);
    out += copy.body;
    return out;
}

// Writes the ": " and the CR LF that readHeaderLines counts on when it cuts a value out of its
// line.
std::string generateHttpResponse(const HttpResponse& response) {
    HttpResponse copy = response;
    addContentLength(copy.headers, copy.body);

    std::string out = copy.httpVer + " " + std::to_string(copy.code) + " " + copy.statusText + "\r\n";
    writeHeaders(out, copy.headers);
    out += copy.body;
    return out;
}

HttpHead parseHttpHead(std::string_view answer) {
    // Not partial: a text that stops before the status code throws, but one that stops later comes
    // back with complete unset.
    return parseHead(answer, false);
}

HttpResponse parseHttpResponse(const std::string& answer) {
    HttpHead head = parseHead(answer, false);
    head.response.body = answer.substr(head.bodyStart);
    // The response is a member of head, so without the move its body and headers would be copied.
    return std::move(head.response);
}

HttpRequest parseHttpRequest(const std::string& text) {
    HttpRequest request;
    std::size_t pos = 0;
    const std::string_view method = readWord(text, pos);
    const std::string_view path = readWord(text, pos);
    const std::string_view version = readWord(text, pos);
    // The words are read in order, so an empty version also covers a missing method or path.
    if (version.empty())
        throw InvalidHTTPAnswerException(invalidRequest);
    request.method = std::string(method);
    request.path = std::string(path);
    request.httpVer = std::string(version);

    const std::size_t lineEnd = text.find('\n', pos);
    // Without a line feed there are no headers and the body is empty; the Host check below then
    // throws.
    std::size_t bodyStart = text.size();
    if (lineEnd != std::string::npos)
        bodyStart = readHeaderLines(text, lineEnd + 1, request.headers, invalidRequest).bodyStart;
    const auto host = request.headers.find("Host");
    if (host == request.headers.end())
        throw InvalidHTTPAnswerException(invalidRequest);
    // Taken as written, so a port stays part of the host text ("example.org:8080") and
    // request.port keeps its default.
    request.host = host->second;
    request.body = text.substr(bodyStart);
    return request;
}

// The order of the tests matters: the status code comes first, then Transfer-Encoding, then
// Content-Length. A chunked answer that also carries a Content-Length is therefore read as chunked
// and the length is not even parsed.
HttpBodyFraming getBodyFraming(const HttpResponse& head) {
    // HTTP gives these statuses no body whatever their headers say; a 304 may carry the
    // Content-Length of the resource it stands for, and waiting for those bytes would be in vain.
    if ((head.code >= 100 && head.code < 200) || head.code == 204 || head.code == 304)
        return {HttpBodyKind::None, 0};

    bool transferCoded = false;
    for (const auto& [key, value] : head.headers) {
        if (!equalsIgnoringCase(key, "Transfer-Encoding"))
            continue;
        transferCoded = true;
        // Only the last coding decides how the body ends. "gzip, chunked" leaves " chunked" after
        // the comma and counts as chunked; "chunked, gzip" does not.
        std::string_view codings = value;
        const std::size_t comma = codings.rfind(',');
        if (comma != std::string_view::npos)
            codings.remove_prefix(comma + 1);
        if (equalsIgnoringCase(trimBlanks(codings), "chunked"))
            return {HttpBodyKind::Chunked, 0};
    }
    // Another transfer coding as the last one: the body runs until the server closes.
    if (transferCoded)
        return {HttpBodyKind::UntilClose, 0};

    bool haveLength = false;
    std::uint64_t length = 0;
    for (const auto& [key, value] : head.headers) {
        if (!equalsIgnoringCase(key, "Content-Length"))
            continue;
        const std::string_view digits = trimBlanks(value);
        // At most 18 digits, so the value stays below 10^18 and the sum below cannot overflow 64
        // bits. An empty value, a sign or a list such as "5, 5" is refused.
        if (digits.empty() || digits.size() > 18 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw InvalidHTTPAnswerException("Invalid HTTP response: bad Content-Length '" + value + "'");
        std::uint64_t parsed = 0;
        for (char c : digits)
            parsed = parsed * 10 + static_cast<std::uint64_t>(c - '0');
        // Several entries occur when the spellings differ in case. Equal lengths are accepted;
        // different ones would leave the end of the body in doubt.
        if (haveLength && parsed != length)
            throw InvalidHTTPAnswerException("Invalid HTTP response: conflicting Content-Length headers");
        haveLength = true;
        length = parsed;
    }
    if (haveLength)
        return {HttpBodyKind::Length, length};
    return {HttpBodyKind::UntilClose, 0};
}

// The failure is final: each later call to advance returns Malformed again and the message is
// kept.
ChunkedScanner::Status ChunkedScanner::fail(std::string message) {
    _state = State::Failed;
    _error = std::move(message);
    return Status::Malformed;
}

// A state machine that runs until it needs more input, ends or fails. _pos is the first byte not
// yet consumed. For "4\r\nWiki\r\n0\r\n\r\n" it goes through Size, Data, DataEnd, Size, Trailer
// and Done; out receives "Wiki" and _pos ends at 14.
ChunkedScanner::Status ChunkedScanner::advance(std::string_view body, std::string* out) {
    for (;;) {
        switch (_state) {
            case State::Size:
            case State::Trailer: {
                // The window holds a line of maxLineLength plus its CR LF, so the search stays
                // bounded however much data has arrived.
                const std::size_t newline = body.substr(_pos, maxLineLength + 2).find('\n');
                const bool sizeLine = _state == State::Size;
                if (newline == std::string_view::npos) {
                    // 4097 bytes without a line feed may still be a full line and its CR, so only
                    // more than that is an error. Nothing is consumed on NeedMore; the next call
                    // searches the line again from its start.
                    if (body.size() - _pos > maxLineLength + 1)
                        return fail(sizeLine ? "chunk size line too long" : "trailer line too long");
                    return Status::NeedMore;
                }
                // The test for 0 must come first: with no byte before the line feed, the index
                // would point in front of the line.
                if (newline == 0 || body[_pos + newline - 1] != '\r')
                    return fail("line without CRLF in the chunked body");
                const std::string_view line = body.substr(_pos, newline - 1);
                _pos += newline + 1;
                if (!sizeLine) {
                    // Trailer fields are skipped; the empty line ends the body.
                    if (line.empty()) {
                        _state = State::Done;
                        return Status::Done;
                    }
                    // Leaves the switch, not the loop: the state is still Trailer and the next
                    // line is read.
                    break;
                }
                std::size_t i = 0;
                while (i < line.size() && isBlank(line[i]))
                    i++;
                const std::size_t digits = i;
                std::uint64_t size = 0;
                for (; i < line.size() && hexDigit(line[i]) >= 0; i++) {
                    // Checked before each multiplication by 16, which would push the top four bits
                    // out. Sixteen digits F still fit; a seventeenth fails.
                    if (size > (UINT64_MAX >> 4))
                        return fail("chunk size too large");
                    size = size * 16 + static_cast<std::uint64_t>(hexDigit(line[i]));
                }
                // Chunk extensions (after ';') are ignored.
                if (i == digits || (i < line.size() && !isBlank(line[i]) && line[i] != ';'))
                    return fail("bad chunk size line '" + std::string(line.substr(0, 100)) + "'");
                // A size of zero is the last chunk. It has no data and no CR LF of its own, so
                // trailer lines follow directly, and sawLastChunk is true from here on.
                if (size == 0) {
                    _state = State::Trailer;
                } else {
                    _remaining = size;
                    _state = State::Data;
                }
                break;
            }
            case State::Data: {
                const std::size_t available = body.size() - _pos;
                // Compared in 64 bits before the cast, because a 32-bit size_t would cut a large
                // _remaining.
                const std::size_t taken = _remaining < available ? static_cast<std::size_t>(_remaining) : available;
                // Without out the scanner only looks for the end of the body, as isComplete uses
                // it.
                if (out != nullptr)
                    out->append(body.substr(_pos, taken));
                _pos += taken;
                _remaining -= taken;
                if (_remaining > 0)
                    return Status::NeedMore;
                _state = State::DataEnd;
                break;
            }
            case State::DataEnd:
                // A wrong first byte fails at once, but _pos moves only when both bytes are there,
                // so a call that ends between CR and LF resumes at the CR.
                if (body.size() - _pos >= 1 && body[_pos] != '\r')
                    return fail("missing CRLF after chunk data");
                if (body.size() - _pos < 2)
                    return Status::NeedMore;
                if (body[_pos + 1] != '\n')
                    return fail("missing CRLF after chunk data");
                _pos += 2;
                _state = State::Size;
                break;
            case State::Done:
                // Bytes after the end of the body are not consumed, so consumed() stays the same
                // on repeated calls.
                return Status::Done;
            case State::Failed:
                return Status::Malformed;
        }
    }
}

ChunkedDecodeResult decodeChunked(std::string_view body) {
    ChunkedDecodeResult result;
    // Decoded data is never longer than its coded form, so one allocation is enough.
    result.data.reserve(body.size());
    ChunkedScanner scanner;
    result.status = scanner.advance(body, &result.data);
    // Can be true while the status is NeedMore: for "0\r\n" all the data is there and only the end
    // of the trailer is outstanding.
    result.dataComplete = result.status != ChunkedScanner::Status::Malformed && scanner.sawLastChunk();
    result.error = scanner.error();
    return result;
}

namespace {

// A chunk size as hexadecimal digits after optional blanks and "0x"; anything after the digits (chunk
// extensions) is ignored.
bool readChunkSize(std::string_view line, std::uint64_t& size, std::string& error) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        i++;
    // The prefix is skipped only when a hexadecimal digit follows: "0x1A" gives 26, while a lone
    // "0x" is read as the digit 0 and so ends the body.
    if (line.size() - i > 2 && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X') &&
        hexDigit(line[i + 2]) >= 0)
        i += 2;
    const std::size_t digits = i;
    size = 0;
    for (; i < line.size() && hexDigit(line[i]) >= 0; i++) {
        if (size > (UINT64_MAX >> 4)) {
            error = "Chunk size too large";
            return false;
        }
        size = size * 16 + static_cast<std::uint64_t>(hexDigit(line[i]));
    }
    if (i == digits) {
        error = "Invalid chunk size";
        return false;
    }
    return true;
}

} // namespace

void decodeChunkedBody(HttpResponse& response, ChunkedErrorBox showError) {
    // A view into response.body, which must therefore stay untouched until the loop is over.
    std::string_view body = response.body;
    std::string result;
    result.reserve(body.size());
    for (;;) {
        // A CR LF right at the start gives an empty size line, which is reported as an invalid
        // chunk size.
        const std::size_t lineEnd = body.find("\r\n");
        if (lineEnd == std::string_view::npos)
            break;
        std::uint64_t size = 0;
        std::string error;
        // lineEnd + 2 is at most the body's size, so the subtraction cannot wrap. In "5\r\nabc" 3
        // bytes are left for a size of 5, which is an error, and none of "abc" is kept. Passing
        // this check also means that size fits the casts to size_t below.
        if (readChunkSize(body.substr(0, lineEnd), size, error) && size > body.size() - lineEnd - 2)
            error = "Chunk size beyond the end of the body";
        if (!error.empty()) {
            // The body is the server's: a box shows a short excerpt, binary bytes as dots.
            if (showError != nullptr)
                showError(printableExcerpt(body, chunkedErrorExcerptLength), error);
            break;
        }
        // Whatever follows the last chunk, trailer lines included, is dropped.
        if (size == 0)
            break;
        body.remove_prefix(lineEnd + 2);
        result.append(body.substr(0, static_cast<std::size_t>(size)));
        // The chunk's own CR LF; a body that ends right after the data keeps what it gave.
        body.remove_prefix(std::min<std::size_t>(body.size(), static_cast<std::size_t>(size) + 2));
    }
    // Must come last, since it replaces the text that body points into. The headers are not
    // changed, so Transfer-Encoding still says chunked after the decoding.
    response.body = std::move(result);
}

HttpResponse parseHttpAnswer(std::string answer) {
    HttpHead head = parseHead(answer, false);
    // parseHead accepts a text that ends inside the headers; for a finished answer that means the
    // connection ended too early.
    if (!head.complete)
        throw InvalidHTTPAnswerException("HTTP response cut short in its header block");
    const HttpBodyFraming framing = getBodyFraming(head.response);
    const std::size_t bodySize = answer.size() - head.bodyStart;
    HttpResponse& response = head.response;
    switch (framing.kind) {
        case HttpBodyKind::None:
            // The body stays empty, even if bytes followed the headers.
            break;
        case HttpBodyKind::Length:
            // Must come before the resize, which would otherwise fill the missing part with zero
            // bytes and hide the loss.
            if (bodySize < framing.length)
                throw InvalidHTTPAnswerException(cutShortMessage(bodySize, framing.length));
            // Cuts surplus bytes first, then the head. With a head of 40 bytes, a length of 5 and
            // 50 bytes received, 45 are kept, then the last 5 of those.
            answer.resize(head.bodyStart + static_cast<std::size_t>(framing.length));
            answer.erase(0, head.bodyStart);
            response.body = std::move(answer);
            break;
        // A chunked body stays coded; the caller decodes it (decodeChunkedBody).
        case HttpBodyKind::Chunked:
        case HttpBodyKind::UntilClose:
            answer.erase(0, head.bodyStart);
            response.body = std::move(answer);
            break;
    }
    // response is a reference, so a plain return would copy the body.
    return std::move(response);
}

std::string tooLargeMessage(std::size_t maxAnswerSize) {
    return "HTTP response exceeds the size limit of " + std::to_string(maxAnswerSize) + " bytes";
}

// The limit covers the header block and the body together.
HttpAnswerFraming::HttpAnswerFraming(std::size_t maxAnswerSize) : _maxAnswerSize(maxAnswerSize) {}

std::size_t HttpAnswerFraming::expectedSize() const {
    // The length was checked against the size limit when the head arrived.
    return _headDone && _framing.kind == HttpBodyKind::Length ? _bodyStart + static_cast<std::size_t>(_framing.length)
                                                              : 0;
}

// Called with everything received so far, each time. Until the header block is complete it looks
// for its end; after that only the body is judged, by the framing chosen once.
bool HttpAnswerFraming::isComplete(std::string_view received) {
    if (received.size() > _maxAnswerSize)
        throw InvalidHTTPAnswerException(tooLargeMessage(_maxAnswerSize));
    if (!_headDone) {
        // Bytes seen by earlier calls are not searched again. If the new ones hold no line feed,
        // no further line has been completed and the head need not be parsed again.
        const std::size_t from = std::min(_scanned, received.size());
        const std::size_t newline = received.substr(from).rfind('\n');
        _scanned = received.size();
        if (newline == std::string_view::npos) {
            // Applies only while the head is unfinished, so a large first read that holds the
            // whole head and much of the body is accepted.
            if (received.size() > maxHeadSize)
                throw InvalidHTTPAnswerException("HTTP response header block too long");
            return false;
        }
        // Only whole lines: a line still arriving could change its meaning.
        HttpHead head = parseHead(received.substr(0, from + newline + 1), true);
        if (!head.complete) {
            if (received.size() > maxHeadSize)
                throw InvalidHTTPAnswerException("HTTP response header block too long");
            return false;
        }
        _headDone = true;
        _bodyStart = head.bodyStart;
        _framing = getBodyFraming(head.response);
        // Written as a subtraction because adding the two could overflow; _bodyStart is within the
        // limit, as the received size was checked above. With a limit of 100 and a head of 40
        // bytes, a length of 61 is refused before its body is read.
        if (_framing.kind == HttpBodyKind::Length && _framing.length > _maxAnswerSize - _bodyStart)
            throw InvalidHTTPAnswerException(tooLargeMessage(_maxAnswerSize));
    }

    const std::string_view body = received.substr(_bodyStart);
    switch (_framing.kind) {
        case HttpBodyKind::None:
            return true;
        case HttpBodyKind::Length:
            // Surplus bytes still count as complete; parseHttpAnswer cuts them off.
            return body.size() >= _framing.length;
        case HttpBodyKind::Chunked: {
            const ChunkedScanner::Status status = _chunks.advance(body);
            // Broken chunks cannot tell where the body ends: read on until the server closes or falls
            // silent, and leave the verdict to the decoding.
            if (status == ChunkedScanner::Status::Malformed)
                _framing.kind = HttpBodyKind::UntilClose;
            // After a failure the kind is UntilClose, so later calls answer false without asking
            // the scanner again.
            return status == ChunkedScanner::Status::Done;
        }
        case HttpBodyKind::UntilClose:
            // Nothing in the bytes marks the end here, so the caller has to notice that the server
            // closed or fell silent.
            return false;
    }
    return false;
}
