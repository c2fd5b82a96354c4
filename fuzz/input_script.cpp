// Any bytes as an --input file: parsing never crashes and what parses is ordered by frame.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<jb::InputEvent> events;
    std::string error;
    if (!jb::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), events, error)) return 0;
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].frame < events[i - 1].frame) std::abort();
    }
    return 0;
}
