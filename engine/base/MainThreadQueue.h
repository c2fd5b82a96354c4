#pragma once
#include <condition_variable>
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

    // Loader work that will post its completion here. A fixed-step (headless) director waits for
    // it at the start of each frame, so every load completes on a reproducible frame while the
    // decoding itself still runs on the loader threads.
    void jobStarted();
    void jobFinished();
    // True when no job is running; false when timeoutMs passed first.
    bool waitForJobs(int timeoutMs);

private:
    mutable std::mutex mutex_;
    std::condition_variable jobsDone_;
    size_t runningJobs_ = 0;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::function<void()>> running_;
};

}  // namespace jb
