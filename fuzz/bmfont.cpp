// Any bytes as a BMFont text description: parsing never crashes, and what parses is consistent
// (a line height, every page named, every glyph on a page that exists).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene/LabelBMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    jb::BMFontConfig config;
    std::string error;
    if (!jb::BMFontConfig::parse(std::string(reinterpret_cast<const char*>(data), size), "fonts/", config, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (config.lineHeight <= 0 || config.pageFiles.empty()) std::abort();
    for (const auto& [id, glyph] : config.glyphs) {
        if (glyph.page < 0 || size_t(glyph.page) >= config.pageFiles.size()) std::abort();
    }
    return 0;
}
