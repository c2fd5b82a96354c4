/*
 * Checks the order of tasks and the two effects of cancelling by owner: queued tasks are dropped,
 * and a running one is waited for. Owners are plain addresses, and a gate holds a worker thread at
 * a known point so that the outcome does not hang on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "platform/WorkerPool.h"

namespace {

// A gate a task waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are guarded by mutex and stay set, so a thread that arrives after the change does
    // not block.
    bool entered = false, open = false;
    void pass() {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void waitEntered() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(WorkerPool, OneThreadRunsTasksInPostingOrder) {
    std::string order;
    {
        jb::WorkerPool pool(1);
        for (char c : std::string("abcdef")) pool.post(&order, [&order, c] { order += c; });
        pool.cancel(&pool);  // another owner: nothing of "order" is dropped
        Gate last;
        pool.post(&last, [&last] { last.pass(); });
        // With a single thread, this task can start only after the six before it have finished.
        last.waitEntered();
        last.release();
    }
    EXPECT_EQ(order, "abcdef");
}

TEST(WorkerPool, CancelDropsOnlyTheOwnersQueuedTasks) {
    jb::WorkerPool pool(1);
    int mine = 0, theirs = 0;
    Gate busy;  // holds the only thread, so everything below stays queued
    pool.post(&busy, [&busy] { busy.pass(); });
    busy.waitEntered();
    pool.post(&mine, [&mine] { ++mine; });
    // Stands between two tasks of the cancelled owner, so cancel has to pick by owner and not by
    // place.
    pool.post(&theirs, [&theirs] { ++theirs; });
    pool.post(&mine, [&mine] { ++mine; });
    pool.cancel(&mine);
    busy.release();
    Gate last;
    pool.post(&last, [&last] { last.pass(); });
    // Once the last task has started, the counts below are final.
    last.waitEntered();
    last.release();
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
}

TEST(WorkerPool, CancelReturnsOnlyAfterTheOwnersRunningTask) {
    jb::WorkerPool pool(2);
    Gate gate;
    std::atomic<bool> taskReturned{false};
    pool.post(&gate, [&] {
        gate.pass();
        taskReturned = true;
    });
    gate.waitEntered();
    // cancel blocks here, so it needs its own thread while the test keeps the gate shut.
    auto cancelled = std::async(std::launch::async, [&] {
        pool.cancel(&gate);
        return taskReturned.load();
    });
    EXPECT_EQ(cancelled.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "cancel returned while the task was still running";
    gate.release();
    // The flag is set after the gate, so true means that cancel waited for the task's end.
    EXPECT_TRUE(cancelled.get());
}

}  // namespace
