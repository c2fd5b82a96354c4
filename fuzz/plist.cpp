// Any bytes as a property list; whatever parses must survive writing and reading back.
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "formats/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (jb::setLogQuiet(true), true);
    (void)quiet;
    jb::PlistValue value;
    std::string error;
    if (!jb::parsePlist(std::string(reinterpret_cast<const char*>(data), size), value, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    jb::PlistValue again;
    if (!jb::parsePlist(jb::writePlist(value), again, error) || again != value) __builtin_trap();
    return 0;
}
