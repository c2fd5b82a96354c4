/*
 * Runs posted tasks on a fixed set of threads. post() queues a task and wakes a thread; loop()
 * takes it from the queue, lists its owner in running_, runs it without the lock and takes the
 * owner off again. cancel() watches that list to learn when the owner's last task has ended. The
 * queue and the list are guarded by mutex_.
 */
#include "platform/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace jb {

WorkerPool& WorkerPool::loaders() {
    // hardware_concurrency() may return 0 when the number is unknown; the lower bound makes that
    // 2.
    static WorkerPool* pool = new WorkerPool(std::max(2u, std::min(4u, std::thread::hardware_concurrency())));
    return *pool;
}

WorkerPool::WorkerPool(unsigned threads) : threadCount_(std::max(1u, threads)) {}

WorkerPool::~WorkerPool() {
    // Declared outside the locked block, so what the dropped tasks hold is destroyed without the
    // mutex.
    std::deque<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(tasks_);
    }
    posted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::post(const void* owner, std::function<void()> task) {
    assert(task && "a worker task needs something to run");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back({owner, std::move(task)});
        if (threads_.empty())
            for (unsigned i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { loop(); });
    }
    posted_.notify_one();
}

void WorkerPool::cancel(const void* owner) {
    std::deque<Task> dropped;  // destroyed after the lock is let go
    std::unique_lock<std::mutex> lock(mutex_);
    // Stable, so the other owners' tasks keep their order.
    auto theirs = std::stable_partition(tasks_.begin(), tasks_.end(),
                                        [owner](const Task& t) { return t.owner != owner; });
    std::move(theirs, tasks_.end(), std::back_inserter(dropped));
    tasks_.erase(theirs, tasks_.end());
    ended_.wait(lock, [&] { return std::find(running_.begin(), running_.end(), owner) == running_.end(); });
}

void WorkerPool::loop() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            posted_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            running_.push_back(task.owner);
        }
        task.run();
        task.run = nullptr;  // what the task holds goes before its owner counts as done
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Removes one entry only: an owner with two running tasks is listed twice, and
            // cancel() waits for both.
            running_.erase(std::find(running_.begin(), running_.end(), task.owner));
        }
        ended_.notify_all();
    }
}

}  // namespace jb
