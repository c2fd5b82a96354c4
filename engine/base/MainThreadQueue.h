#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace jb {

// Work posted from any thread, run on the main thread when the director's frame loop drains it
// (once per frame, before the scheduler). Background loaders and the HTTP client deliver here.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();
    void post(std::function<void()> task);
    // Runs every task posted before the call; returns how many ran.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::function<void()>> running_;
};

}  // namespace jb
