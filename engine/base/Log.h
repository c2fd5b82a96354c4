#pragma once

namespace jb {

// The engine log (stderr on the desktop, prefixed "[jb]"): log() for what went wrong (a missing
// file, a refused call), always written; debugLog() for the course of things (requests sent,
// lifecycle steps), written only in verbose mode.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Platform log with a priority and a tag, as the host's logcat would show it; lines below Warn
// are written only in verbose mode.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };
void platformLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Tests capture log lines; a sink sees every line of both logs ("tag: text" for platform lines).
using LogSink = void (*)(const char* line, void* user);
void setLogSink(LogSink sink, void* user);
void setLogQuiet(bool quiet);  // stop writing to stderr (sinks still receive lines)
void setLogVerbose(bool verbose);  // write the debug lines to stderr too (default: off)

}  // namespace jb
