#pragma once
#include <string>

#include "platform/Application.h"

namespace jb {

enum class CommandLineResult { Run, Help, Error };

// Fills options from argv (see README for the options). On Error, error says what was wrong.
CommandLineResult parseCommandLine(int argc, char** argv, LaunchOptions& options, std::string& error);
const char* commandLineUsage();

}  // namespace jb
