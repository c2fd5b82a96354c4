// Any bytes as a user-defaults file; whatever parses must survive saving and reading back.
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "platform/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (jb::setLogQuiet(true), true);
    (void)quiet;
    jb::UserDefault::Values values;
    std::string error;
    if (!jb::UserDefault::parse(std::string(reinterpret_cast<const char*>(data), size), values, error)) {
        if (error.empty() || !values.empty()) __builtin_trap();
        return 0;
    }
    jb::UserDefault::Values again;
    if (!jb::UserDefault::parse(jb::UserDefault::serialize(values), again, error) || again != values)
        __builtin_trap();
    return 0;
}
