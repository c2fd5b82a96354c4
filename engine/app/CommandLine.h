#pragma once
#include <string>

#include "app/Application.h"

namespace jb {

enum class CommandLineResult { Run, Help, Version, Error };

// Fills options from argv: the engine's options and the program's (see README). On Error, error
// says what was wrong (offending input already made printable).
CommandLineResult parseCommandLine(int argc, char** argv, const ProgramInfo& program, LaunchOptions& options,
                                   std::string& error);
std::string commandLineUsage(const ProgramInfo& program);  // the synopsis
// The synopsis and one line per option (--help); scenes describes what --scene takes.
std::string commandLineHelp(const ProgramInfo& program, const char* scenes = nullptr);
std::string versionText(const ProgramInfo& program);       // "NAME VERSION" (--version)

// Outside input as it may appear in a one-line message: control bytes, DEL and the bytes of
// ill-formed UTF-8 as \xNN (\n, \t and \r by name), well-formed UTF-8 as it is, cut between
// characters to at most max bytes with "..." added.
std::string printable(const std::string& text, size_t max = 80);

}  // namespace jb
