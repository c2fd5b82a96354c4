// A save that dies half-way must leave the previous config.xml. The crash is real: a forked
// child runs the save and is killed by the write or rename wrappers below at a chosen byte.
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "GameTestSupport.h"

namespace {

constexpr int kCrashed = 42;
long gWriteBudget = -1;           // bytes a save may still write before the crash; -1: no limit
bool gCrashBeforeRename = false;

std::string readFile(const std::string& path) {
    jb::FileWriter::instance().flush();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Real = ssize_t (*)(int, const void*, size_t);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "write"));
    if (fd > 2 && gWriteBudget >= 0) {
        if (static_cast<long>(size) >= gWriteBudget) {
            if (gWriteBudget > 0) real(fd, data, static_cast<size_t>(gWriteBudget));
            _exit(kCrashed);
        }
        gWriteBudget -= static_cast<long>(size);
    }
    return real(fd, data, size);
}

extern "C" int rename(const char* from, const char* to) {
    using Real = int (*)(const char*, const char*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    if (gCrashBeforeRename) _exit(kCrashed);
    return real(from, to);
}

class SaveInterruptionTest : public GameTest {
protected:
    std::string savePath() const { return dir_ + "config.xml"; }

    // Saves a changed profile in a child that dies at the armed point; returns its exit status.
    int crashingSave(long writeBudget, bool beforeRename) {
        pid_t child = fork();
        if (child == 0) {
            GameConfigData* profile = GameConfigData::sharedGameConfigData();
            profile->setCoin(999);
            profile->addLevelEnter(3);
            gWriteBudget = writeBudget;
            gCrashBeforeRename = beforeRename;
            profile->writeData();
            jb::FileWriter::instance().flush();   // the save runs on the writer thread, the crash there
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SaveInterruptionTest, ACrashAtAnyPointOfASaveKeepsThePreviousFile) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setCoin(120);
    profile->setDiamond(7);
    profile->writeData();
    const std::string previous = readFile(savePath());
    ASSERT_GT(previous.size(), 1000u);

    const long size = static_cast<long>(previous.size());
    for (long budget : {0L, 1L, 100L, size / 2, size - 1}) {
        EXPECT_EQ(crashingSave(budget, false), kCrashed) << budget;
        EXPECT_EQ(readFile(savePath()), previous) << "crash after " << budget << " bytes";
    }
    EXPECT_EQ(crashingSave(-1, true), kCrashed);
    EXPECT_EQ(readFile(savePath()), previous) << "crash between writing and renaming";

    GameConfigData* again = restartProfile();
    EXPECT_EQ(again->getCoin(), 120);
    EXPECT_EQ(again->getDiamond(), 7);
    EXPECT_EQ(again->getLevelEnter(3), 0);

    // The next save after the crashes goes through.
    EXPECT_EQ(crashingSave(-1, false), 0);
    EXPECT_EQ(restartProfile()->getCoin(), 999);
}

TEST_F(SaveInterruptionTest, AFailingWriteKeepsThePreviousFileAndTheProfile) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setCoin(55);
    profile->writeData();
    const std::string previous = readFile(savePath());

    // Files may not grow beyond 1000 bytes: the write fails as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    profile->setCoin(66);
    profile->writeData();
    jb::FileWriter::instance().flush();   // the write fails while the limit holds
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(profile->getCoin(), 66);
    EXPECT_EQ(readFile(savePath()), previous);
    EXPECT_EQ(restartProfile()->getCoin(), 55);
    EXPECT_TRUE(logged("config.xml not saved: " + savePath()));
}
