/*
 * Collects tasks under a mutex and runs them on the thread that calls drain, while a separate job
 * count lets a thread wait for loaders. A loader should post its result before calling
 * jobFinished, so that the result is queued when waitForJobs returns.
 */
#include "base/MainThreadQueue.h"

#include <chrono>

namespace jb {

MainThreadQueue& MainThreadQueue::instance() {
    // Never destroyed: loader threads may still post while the process runs its exit handlers.
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.swap(tasks_);
    }
    // Runs unlocked, so a task may post; what it posts waits in tasks_ for the next drain.
    for (auto& task : running_) task();
    size_t ran = running_.size();
    running_.clear();
    return ran;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace jb

namespace jb {

void MainThreadQueue::jobStarted() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++runningJobs_;
}

void MainThreadQueue::jobFinished() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (runningJobs_ > 0) --runningJobs_;
    }
    jobsDone_.notify_all();
}

bool MainThreadQueue::waitForJobs(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return jobsDone_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return runningJobs_ == 0; });
}

}  // namespace jb
