/*
 * Looks the user's locale up in the environment; a variable set to nothing is passed over.
 */
#include "platform/Locale.h"

#include <cstdlib>

namespace jb {

std::string localeName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return std::string();
}

}  // namespace jb
