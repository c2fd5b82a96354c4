#include "platform/FileWriter.h"

#include <pthread.h>

#include <algorithm>
#include <cassert>
#include <csignal>
#include <cstdlib>

#include "platform/FileUtils.h"

namespace jb {

FileWriter& FileWriter::instance() {
    static FileWriter* writer = [] {
        static FileWriter* created = new FileWriter();
        // A program that ends through exit() without its own flush still gets its saves.
        std::atexit([] { created->flush(); });
        // The queue stays whole across fork(); the child starts afresh (the old queue is left as
        // it is: its lock is held and its thread is not there).
        pthread_atfork([] { created->queue_->mutex.lock(); }, [] { created->queue_->mutex.unlock(); },
                       [] { created->queue_ = new Queue(); });
        return created;
    }();
    return *writer;
}

void FileWriter::write(const std::string& path, std::string bytes, const std::string& backup, Done done) {
    Queue& queue = *queue_;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (!queue.jobs.empty() && queue.jobs.back().path == path && backup.empty() && queue.jobs.back().backup.empty()) {
            queue.jobs.back().bytes = std::move(bytes);
            queue.jobs.back().done = std::move(done);
            return;
        }
        queue.jobs.push_back({path, std::move(bytes), backup, std::move(done)});
        if (!queue.started) {
            queue.started = true;
            std::thread thread(&FileWriter::loop, &queue);
            queue.thread = thread.get_id();
            thread.detach();
        }
    }
    queue.queued.notify_one();
}

template <class Condition>
void FileWriter::waitUntil(Condition condition) {
    Queue& queue = *queue_;
    std::unique_lock<std::mutex> lock(queue.mutex);
    assert(std::this_thread::get_id() != queue.thread && "flush() from the writer thread waits for itself");
    queue.ended.wait(lock, [&] { return condition(queue); });
}

void FileWriter::flush() {
    waitUntil([](const Queue& queue) { return queue.jobs.empty() && queue.writing.empty(); });
}

void FileWriter::flush(const std::string& path) {
    waitUntil([&path](const Queue& queue) {
        return queue.writing != path &&
               std::none_of(queue.jobs.begin(), queue.jobs.end(), [&path](const Job& job) { return job.path == path; });
    });
}

void FileWriter::loop(Queue* queue) {
    // The stop signals go to the main thread, whose frame loop ends on them; here they would only
    // interrupt a write.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->queued.wait(lock, [&] { return !queue->jobs.empty(); });
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
            queue->writing = job.path;
        }
        const bool written = FileUtils::instance().writeFileAtomically(job.path, job.bytes, job.backup);
        if (job.done) job.done(written);
        job = Job();  // what the callback holds goes before the write counts as ended
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->writing.clear();
        }
        queue->ended.notify_all();
    }
}

}  // namespace jb
