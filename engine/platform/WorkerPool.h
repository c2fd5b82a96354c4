#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace jb {

// A few threads that run background tasks, so the loaders (texture decoding, armature XML) share
// one set of them. Tasks start in the order they were posted; each names an owner (its poster),
// whose tasks cancel() takes back. The threads start with the first task.
class WorkerPool {
public:
    // The loaders' pool: as many threads as cores, at least 2 and at most 4. Never destroyed, so
    // a cache may cancel its tasks in its destructor at any point of the program's end.
    static WorkerPool& loaders();

    explicit WorkerPool(unsigned threads);
    // Drops the tasks not started and waits for the running ones.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(const void* owner, std::function<void()> task);
    // Drops the owner's tasks that have not started and waits for those running now. Not from a
    // task of this pool (it would wait for itself).
    void cancel(const void* owner);
    unsigned threadCount() const { return threadCount_; }

private:
    struct Task {
        const void* owner = nullptr;
        std::function<void()> run;
    };
    void loop();

    const unsigned threadCount_;
    std::mutex mutex_;
    std::condition_variable posted_;  // a task is waiting, or the pool stops
    std::condition_variable ended_;   // a task has returned
    std::deque<Task> tasks_;
    std::vector<const void*> running_;  // the owner of each task running now
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace jb
