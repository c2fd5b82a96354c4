// Any bytes as a TMX map: the reader must fail cleanly or give a consistent map.
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "tilemap/TMXMapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (jb::setLogQuiet(true), true);
    (void)quiet;
    jb::TMXMapInfo info;
    // External tilesets are looked up in a folder that does not exist.
    bool ok = info.initWithXML(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent/");
    if (ok != info.ok()) __builtin_trap();
    for (const auto& layer : info.layers())
        if (layer.gids.size() != size_t(layer.width) * size_t(layer.height)) __builtin_trap();
    if (!ok && (!info.layers().empty() || !info.objectGroups().empty() || info.error().empty())) __builtin_trap();
    return 0;
}
