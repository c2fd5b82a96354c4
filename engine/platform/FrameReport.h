#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace jb {

// The --report object: frames, per-frame update and draw milliseconds (min, median, p99, max),
// draw calls per frame, the running scene's class name and the classes of its children, then
// every section registered with jb::Report.
nlohmann::ordered_json frameReport(long frames);
bool writeFrameReport(const std::string& path, long frames);

}  // namespace jb
