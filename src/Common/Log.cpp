/*
 * Formats a printf-style message into one buffer and writes it in a single call; the variadic
 * functions only pick the stream, and static initialisation points the library's sink at the same
 * writer.
 */
#include "Common/Log.hpp"
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex consoleMutex;

// The library logs through the same writer from the start.
[[maybe_unused]] const bool libraryLogInstalled = (VornLib::logSink = writeLogLine, true);

} // namespace

void writeLogLine(VornLib::LogStream stream, const char* format, std::va_list args) {
    std::va_list measure;
    // Measuring uses up a va_list, so it works on a copy and args stays fresh for the real
    // formatting.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        return;
    }
    // "abc" gives length 3 and 4 bytes: vsnprintf needs the last one for its terminator, which the
    // '\n' then replaces.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    line.back() = '\n';
    std::FILE* file = stream == VornLib::LogStream::error ? stderr : stdout;
    const std::lock_guard<std::mutex> lock(consoleMutex);
    std::fwrite(line.data(), 1, line.size(), file);
}

void logLine(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    writeLogLine(VornLib::LogStream::out, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    writeLogLine(VornLib::LogStream::error, format, args);
    va_end(args);
}
