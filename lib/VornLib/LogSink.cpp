/*
 * Sends each formatted console line to the installed logSink, or straight to stdout or stderr
 * while there is none. logLine and logError differ only in the stream they name, and both pass
 * their arguments on as a va_list.
 */
#include "VornLib/LogSink.hpp"
#include <cstdio>

namespace VornLib {

namespace {

void writeUnshared(LogStream stream, const char* format, std::va_list args) {
    std::FILE* file = stream == LogStream::error ? stderr : stdout;
    std::vfprintf(file, format, args);
    std::fputc('\n', file);
}

void write(LogStream stream, const char* format, std::va_list args) {
    (logSink != nullptr ? logSink : writeUnshared)(stream, format, args);
}

} // namespace

LogSink logSink = nullptr;

void logLine(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    write(LogStream::out, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    write(LogStream::error, format, args);
    va_end(args);
}

} // namespace VornLib
