#pragma once
// The library's console lines. The mod's log (src/Common/Log) installs its writer here: the library sits
// below the mod's helpers and cannot include them. Until then (a test that links the library alone) a
// line goes straight to its stream.
#include <cstdarg>

namespace VornLib {

enum class LogStream { out, error };

// Writes one line made from a printf format; the writer adds the '\n'.
using LogSink = void (*)(LogStream stream, const char* format, std::va_list args);
extern LogSink logSink;

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace VornLib
