#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "base/LoadWatch.h"
#include "platform/FileUtils.h"
#include "ServiceTestSupport.h"

namespace {

class LoadWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = jbtest::makeTempFolder();
        savedRoot_ = jb::FileUtils::instance().resourceRoot();
        jb::FileUtils::instance().setResourceRoot(dir_);
        for (const char* name : {"a.txt", "b.txt", "sound.wav", "early.wav"}) std::ofstream(dir_ + name) << "bytes";
        jb::LoadWatch::instance().clear();
        jb::AudioEngine::instance().resetCounters();
    }
    void TearDown() override {
        jb::LoadWatch::instance().end();
        jb::LoadWatch::instance().clear();
        jb::AudioEngine::instance().resetCounters();
        jb::FileUtils::instance().setResourceRoot(savedRoot_);
        jbtest::removeFolder(dir_);
    }
    static std::string read(const std::string& path) {
        std::string bytes;
        jb::FileUtils::instance().getFileData(path, bytes);
        return bytes;
    }
    std::string dir_, savedRoot_;
};

}  // namespace

// A file read on the main thread while watched is a stall: logged once per path with the
// watcher's name. The loader threads' reads, and reads before or after the watch, are not.
TEST_F(LoadWatchTest, MainThreadReadsWhileWatchedAreNotedOncePerPath) {
    jb::LoadWatch& watch = jb::LoadWatch::instance();
    read("a.txt");
    jbtest::LogCapture log;
    watch.begin("TheFight");
    read("b.txt");
    read("b.txt");
    std::thread loader([] { read("a.txt"); });
    loader.join();
    watch.end();
    read("a.txt");

    ASSERT_EQ(watch.loads().size(), 1u);
    EXPECT_EQ(watch.loads()[0].kind, "file");
    EXPECT_EQ(watch.loads()[0].path, "b.txt");
    EXPECT_EQ(watch.loads()[0].watcher, "TheFight");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("b.txt loaded during TheFight"), std::string::npos) << log.lines()[0];
}

// A sound met for the first time while watched is noted; one preloaded before is not.
TEST_F(LoadWatchTest, SoundsNotPreloadedAreNoted) {
    jb::AudioEngine& audio = jb::AudioEngine::instance();
    audio.preloadEffect("early.wav");
    jbtest::LogCapture log;
    jb::LoadWatch::instance().begin("TheFight");
    audio.playEffect("early.wav");
    audio.playEffect("sound.wav");
    audio.playEffect("sound.wav");

    const auto& loads = jb::LoadWatch::instance().loads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].kind, "sound");
    EXPECT_EQ(loads[0].path, "sound.wav");
}
