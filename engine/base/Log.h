#pragma once

namespace jb {

// Engine debug log (stderr on the desktop, prefixed "[jb]").
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Platform log with a priority and a tag, as the host's logcat would show it.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };
void platformLog(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Tests capture log lines; a sink sees every line of both logs ("tag: text" for platform lines).
using LogSink = void (*)(const char* line, void* user);
void setLogSink(LogSink sink, void* user);
void setLogQuiet(bool quiet);  // stop writing to stderr (sinks still receive lines)

}  // namespace jb
