#include "base/MainThreadQueue.h"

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
