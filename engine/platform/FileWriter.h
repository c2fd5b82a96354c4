#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace jb {

// Writes files on a thread of its own, so that a save never holds up a frame: the caller hands
// over the finished bytes and goes on. Each write replaces its file through
// FileUtils::writeFileAtomically (the same checks, backup and log lines), one at a time, in the
// order they were queued, so a kill at any moment leaves the files as writing at once would have
// left them at some earlier moment. A write queued right after one for the same file that has not
// started takes that one's place (only the newest bytes need to reach the disk), unless either
// keeps a backup: a backup must be the file of the write just before.
//
// Whatever reads a file written here calls flush() first. The program's end flushes (and exit()
// does again, for whatever was queued after that).
class FileWriter {
public:
    static FileWriter& instance();  // never destroyed: writes queued late in the program's end still run

    // Runs on the writer thread once the write has ended, with its result (never for a write
    // whose place a newer one took).
    using Done = std::function<void(bool written)>;
    void write(const std::string& path, std::string bytes, const std::string& backup = std::string(),
               Done done = nullptr);

    // Waits until no write is queued or running. Not from a Done.
    void flush();
    // Waits until no write of path is queued or running (a read of one file need not wait for
    // the others). Not from a Done.
    void flush(const std::string& path);

private:
    struct Job {
        std::string path, bytes, backup;
        Done done;
    };
    // What the thread and its callers share. A forked child gets a new one: the writes queued
    // belong to the parent, whose thread alone exists there to finish them.
    struct Queue {
        std::mutex mutex;
        std::condition_variable queued;  // a job is waiting
        std::condition_variable ended;   // a job has ended
        std::deque<Job> jobs;
        std::string writing;  // the path of the write running, "" when none
        bool started = false;
        std::thread::id thread;
    };
    FileWriter() = default;
    template <class Condition>
    void waitUntil(Condition condition);
    static void loop(Queue* queue);

    Queue* queue_ = new Queue();
};

}  // namespace jb
