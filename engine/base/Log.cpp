/*
 * Formats log lines into fixed stack buffers and sends them all through emit(), which writes to
 * stderr and to an optional sink. One mutex guards the output and the settings, so lines from
 * several threads don't mix.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace jb {

namespace {
std::mutex gLogMutex;
LogSink gSink = nullptr;
void* gSinkUser = nullptr;
bool gQuiet = false;
bool gVerbose = false;

// Sinks see every line; stderr sees debug lines only in verbose mode.
void emit(const char* prefix, const char* line, bool debug) {
    // Held while the sink runs, so a sink must not log or change the log settings: the mutex is
    // not recursive.
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (!gQuiet && (gVerbose || !debug)) std::fprintf(stderr, "%s%s\n", prefix, line);
    if (gSink) gSink(line, gSinkUser);
}

void emitFormatted(bool debug, const char* format, va_list args) {
    // Longer messages are cut to 2047 characters.
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    emit("[jb] ", buffer, debug);
}

const char* priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return "V";
        case LogPriority::Debug: return "D";
        case LogPriority::Info: return "I";
        case LogPriority::Warn: return "W";
        case LogPriority::Error: return "E";
    }
    return "?";
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(false, format, args);
    va_end(args);
}

void debugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(true, format, args);
    va_end(args);
}

void platformLog(LogPriority priority, const char* tag, const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Larger than text, so a full message still fits with a tag of up to 150 characters.
    char line[2200];
    std::snprintf(line, sizeof line, "%s: %s", tag, text);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%s/", priorityLetter(priority));
    // Relies on the enum values rising with severity.
    emit(prefix, line, priority < LogPriority::Warn);
}

void setLogSink(LogSink sink, void* user) {
    // Sink and user change together, so no line reaches a sink with the other's pointer.
    std::lock_guard<std::mutex> lock(gLogMutex);
    gSink = sink;
    gSinkUser = user;
}

void setLogQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gQuiet = quiet;
}

void setLogVerbose(bool verbose) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gVerbose = verbose;
}

}  // namespace jb
