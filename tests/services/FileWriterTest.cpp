#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileWriter.h"
#include "ServiceTestSupport.h"

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = jbtest::makeTempFolder(); }
    void TearDown() override { jbtest::removeFolder(dir_); }

    // Holds the writer thread in the done step of a first write until release(): what is queued
    // meanwhile waits, as behind a slow disk.
    void holdTheWriter() {
        auto reached = std::make_shared<std::promise<void>>();
        auto released = held_.get_future().share();
        writer().write(dir_ + "first", "first", std::string(), [reached, released](bool) {
            reached->set_value();
            released.wait();
        });
        reached->get_future().wait();
    }
    void release() { held_.set_value(); }

    // A done step that notes which write ended, and how.
    jb::FileWriter::Done note(const std::string& name) {
        return [this, name](bool written) {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_.push_back(name + (written ? "" : " failed"));
        };
    }
    std::vector<std::string> ended() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }

    static jb::FileWriter& writer() { return jb::FileWriter::instance(); }
    static std::string read(const std::string& path) {
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }

    std::string dir_;
    std::promise<void> held_;
    std::mutex mutex_;
    std::vector<std::string> ended_;
};

}  // namespace

// Writes queued behind a busy writer end in order; a write right after one of the same file that
// has not started takes its place, so the newest bytes win and an older version never follows.
TEST_F(FileWriterTest, QueuedWritesEndInOrderAndTheNewestBytesOfAFileWin) {
    const std::string a = dir_ + "a.xml", b = dir_ + "b.xml";
    holdTheWriter();
    writer().write(a, "a1", std::string(), note("a1"));
    writer().write(a, "a2", std::string(), note("a2"));
    writer().write(a, "a3", std::string(), note("a3"));
    writer().write(b, "b1", std::string(), note("b1"));
    writer().write(a, "a4", std::string(), note("a4"));   // after b1: written after it
    EXPECT_EQ(read(a), "") << "nothing reaches the disk before the writer does";
    release();
    writer().flush();
    EXPECT_EQ(ended(), (std::vector<std::string>{"a3", "b1", "a4"}));
    EXPECT_EQ(read(a), "a4");
    EXPECT_EQ(read(b), "b1");
}

// A write that keeps a backup is never merged: each backup is the file of the write before it.
TEST_F(FileWriterTest, WritesThatKeepABackupAreAllWritten) {
    const std::string save = dir_ + "config.xml", backup = save + ".bak";
    holdTheWriter();
    for (const char* bytes : {"s1", "s2", "s3"}) writer().write(save, bytes, backup, note(bytes));
    release();
    writer().flush();
    EXPECT_EQ(ended(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(read(save), "s3");
    EXPECT_EQ(read(backup), "s2");
}

// A write that fails is told to its done step and logged as a write at once is; the file is
// left as it was, and the writes after it go on.
TEST_F(FileWriterTest, AFailedWriteIsReportedAndTheNextOnesGoOn) {
    const std::string locked = dir_ + "locked.xml", other = dir_ + "other.xml";
    writer().write(locked, "old");
    writer().flush();
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    jbtest::LogCapture logs;
    writer().write(locked, "new", std::string(), note("locked"));
    writer().write(other, "other", std::string(), note("other"));
    writer().flush();
    EXPECT_EQ(ended(), (std::vector<std::string>{"locked failed", "other"}));
    EXPECT_EQ(logs.countContaining("can not write file: " + locked + " (it is read-only; left as it is)"), 1);
    EXPECT_EQ(read(locked), "old");
    EXPECT_EQ(read(other), "other");
}

// Waiting for one file waits for its writes only: a read of the profile never waits behind a
// write of another file.
TEST_F(FileWriterTest, WaitingForAFileWaitsForItsWritesOnly) {
    const std::string a = dir_ + "a.xml", b = dir_ + "b.xml";
    writer().write(a, "a1");
    holdTheWriter();
    writer().write(b, "b1");
    auto waitedForA = std::async(std::launch::async, [&] { writer().flush(a); });
    auto waitedForB = std::async(std::launch::async, [&] { writer().flush(b); });
    const bool aDone = waitedForA.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const bool bDone = waitedForB.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    release();
    waitedForB.wait();
    EXPECT_TRUE(aDone) << "the write of a.xml had ended before the writer was held";
    EXPECT_EQ(read(a), "a1");
    EXPECT_FALSE(bDone) << "b.xml was still queued";
    EXPECT_EQ(read(b), "b1");
}
