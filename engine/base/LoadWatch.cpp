/*
 * Records files and sounds first met on the watching thread between begin() and end(), and offers
 * the list to the report.
 */
#include "base/LoadWatch.h"

#include "base/Log.h"
#include "base/Report.h"

namespace jb {

LoadWatch& LoadWatch::instance() {
    static LoadWatch watch;
    return watch;
}

LoadWatch::LoadWatch() {
    Report::instance().setSection("lazyLoads", [this] {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const Load& load : loads_) out.push_back({{"kind", load.kind}, {"path", load.path}, {"during", load.watcher}});
        return out;
    });
}

void LoadWatch::begin(const std::string& watcher) {
    mainThread_ = std::this_thread::get_id();
    watcher_ = watcher;
    // Set last with release order, so a loader thread that sees the flag also sees mainThread_ as
    // written above.
    watching_.store(true, std::memory_order_release);
}

void LoadWatch::end() { watching_.store(false, std::memory_order_release); }

void LoadWatch::noteLoad(const char* kind, const std::string& path) {
    if (!watching() || std::this_thread::get_id() != mainThread_) return;
    // Kind and path form the key, so a path noted as "file" can still be noted as "sound".
    if (!noted_.insert(std::string(kind) + ':' + path).second) return;
    loads_.push_back({kind, path, watcher_});
    log("warning: %s %s loaded during %s, which its loading screen should have loaded", kind, path.c_str(),
        watcher_.c_str());
}

void LoadWatch::clear() {
    noted_.clear();
    loads_.clear();
}

}  // namespace jb
