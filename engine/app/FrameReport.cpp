/*
 * Builds one ordered JSON object from the director's recorded frame series, the renderer's texture
 * figures and the running scene, then lays the sections registered by other subsystems on top.
 * Each series goes through one template that sorts its own copy, so the director's statistics keep
 * their frame order. Writing to disk is a thin step over the same object.
 */
#include "app/FrameReport.h"

#include <algorithm>
#include <fstream>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Report.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scene/VisibleTexts.h"

namespace jb {

namespace {
template <class T>
nlohmann::ordered_json summary(std::vector<T> values) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // An empty series must leave here: front() and back() need an element, and size() - 1 would
    // wrap around.
    if (values.empty()) {
        out["min"] = 0;
        out["median"] = 0;
        out["p99"] = 0;
        out["max"] = 0;
        return out;
    }
    std::sort(values.begin(), values.end());
    // Nearest-rank pick without interpolation. With 4 values the median index is 0.5 * 3 + 0.5 =
    // 2, the upper middle one; with 10 values p99 gives 9.41, cut to 9, which is the maximum.
    auto at = [&](double q) { return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))]; };
    out["min"] = values.front();
    out["median"] = at(0.5);
    out["p99"] = at(0.99);
    out["max"] = values.back();
    return out;
}
}  // namespace

nlohmann::ordered_json summarize(std::vector<float> values) { return summary(std::move(values)); }

nlohmann::ordered_json frameReport(long frames) {
    Director* director = Director::getInstance();
    const FrameStats& stats = director->stats();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["frames"] = frames;
    out["renderer"] = director->getRenderer() ? director->getRenderer()->backendName() : "";
    out["framesDrawn"] = stats.drawMs.size();
    out["firstFrameMs"] = director->firstFrameMs();
    out["updateMs"] = summary(stats.updateMs);
    out["drawMs"] = summary(stats.drawMs);
    // The key is absent, rather than all zeros, when no present times were recorded.
    if (!stats.presentMs.empty()) out["presentMs"] = summary(stats.presentMs);
    out["drawCalls"] = summary(stats.drawCalls);
    // Read from the unsorted series, so this is the newest frame's count and not the largest.
    out["drawCalls"]["last"] = stats.drawCalls.empty() ? 0 : stats.drawCalls.back();
    out["triangles"] = summary(stats.triangles);
    if (Renderer* renderer = director->getRenderer()) {
        const Renderer::TextureMemory memory = renderer->textureMemory();
        out["textureCount"] = memory.textureCount;
        out["textureBytes"] = memory.bytes;
        out["atlasPages"] = memory.atlasPages;
        nlohmann::ordered_json largest = nlohmann::ordered_json::array();
        for (const auto& entry : memory.largest) {
            std::string key = entry.key;
            // The last match counts, and 11 is the length of "/Resources/":
            // "/a/Resources/ui/x.png" becomes "ui/x.png". Keys without that folder stay whole.
            const size_t resources = key.rfind("/Resources/");
            if (resources != std::string::npos) key = key.substr(resources + 11);
            largest.push_back({{"key", key}, {"pixels", std::to_string(entry.pixelsWide) + "x" + std::to_string(entry.pixelsHigh)},
                               {"bytes", entry.bytes}});
        }
        out["largestTextures"] = largest;
    }
    Scene* scene = director->getRunningScene();
    out["scene"] = scene ? scene->className() : "";
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    if (scene) {
        for (Node* child : scene->getChildren()) layers.push_back(child->className());
    }
    out["sceneChildren"] = layers;
    out["texts"] = scene ? visibleTexts(scene) : std::vector<std::string>();
    out["scenesVisited"] = director->scenesVisited();
    out["sceneFrames"] = director->sceneFrames();
    if (director->scenesVisitedDropped() > 0) out["scenesVisitedDropped"] = director->scenesVisitedDropped();
    nlohmann::ordered_json sections = Report::instance().collect();
    // Merged last, so a section named like a key above replaces its value.
    for (auto& [name, value] : sections.items()) out[name] = value;
    return out;
}

bool writeFrameReport(const std::string& path, long frames) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        log("cannot write the report %s", path.c_str());
        return false;
    }
    file << frameReport(frames).dump(2) << "\n";
    return bool(file);
}

}  // namespace jb
