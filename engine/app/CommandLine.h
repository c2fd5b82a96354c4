#pragma once
#include <string>

#include "app/Application.h"

namespace jb {

enum class CommandLineResult { Run, Help, Version, Error };

// Fills options from argv (see README for the options). On Error, error says what was wrong
// (offending input already made printable).
CommandLineResult parseCommandLine(int argc, char** argv, LaunchOptions& options, std::string& error);
const char* commandLineUsage();      // the synopsis
// The synopsis and one line per option (--help); scenes describes what --scene takes.
std::string commandLineHelp(const char* scenes = nullptr);
const char* versionText();           // "juiceblade VERSION" (--version)

// Outside input as it may appear in a one-line message: control bytes, DEL and the bytes of
// ill-formed UTF-8 as \xNN (\n, \t and \r by name), well-formed UTF-8 as it is, cut between
// characters to at most max bytes with "..." added.
std::string printable(const std::string& text, size_t max = 80);

}  // namespace jb
