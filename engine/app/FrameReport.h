#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace jb {

// The --report object: frames, per-frame update and draw milliseconds (min, median, p99, max),
// draw calls per frame, the running scene's class name and the classes of its children, the
// texts its visible labels show (jb::visibleTexts), then every section registered with
// jb::Report.
nlohmann::ordered_json frameReport(long frames);
// min, median, p99 and max of a series, as the report gives its per-frame figures (all 0 when
// empty).
nlohmann::ordered_json summarize(std::vector<float> values);
bool writeFrameReport(const std::string& path, long frames);

}  // namespace jb
