#pragma once
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace jb {

// A screen that has everything it may show loaded beforehand (a fight, after its loading
// screen) watches for files read on the main thread while it runs: each such read stalls a
// frame, so each is logged once per path as a warning naming the watcher, and kept for the
// report ("lazyLoads"). Reads on the loader threads are what loading screens are for and are
// never noted. The file utilities note every whole-file read, the audio engine every sound it
// meets for the first time.
class LoadWatch {
public:
    static LoadWatch& instance();

    // From the calling thread (the main thread) on, until end().
    void begin(const std::string& watcher);
    void end();
    bool watching() const { return watching_.load(std::memory_order_acquire); }

    // kind: "file", "sound"...; cheap when nothing is watched or off the main thread.
    void noteLoad(const char* kind, const std::string& path);

    struct Load {
        std::string kind, path, watcher;
    };
    const std::vector<Load>& loads() const { return loads_; }
    void clear();

private:
    LoadWatch();

    std::atomic<bool> watching_{false};
    std::thread::id mainThread_;
    std::string watcher_;
    std::set<std::string> noted_;
    std::vector<Load> loads_;
};

}  // namespace jb
