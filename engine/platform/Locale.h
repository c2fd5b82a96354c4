#pragma once
#include <string>

namespace jb {

// The user's locale as the C library's conventions name it: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty ("zh_CN.UTF-8", "C", ...), or "" when none is.
std::string localeName();

}  // namespace jb
