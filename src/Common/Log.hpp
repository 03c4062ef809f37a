#pragma once
// The console. Every line the mod prints goes through here: logLine to stdout (progress), logError to
// stderr (faults). A call writes one whole line, adding the '\n', in one write under one lock, so lines
// of the loader threads never run into each other.
#include "VornLib/LogSink.hpp"

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The writer behind both, which the library's lines use too.
void writeLogLine(VornLib::LogStream stream, const char* format, std::va_list args);
