#pragma once
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameData/GameConfigData.h"
#include "base/Log.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"
#include "platform/UserDefault.h"

// Each test gets an empty writable folder, a fresh profile, the fixture resources and a log it can
// read. The clock is pinned so that times are exact.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(JB_BINARY_DIR "/test-tmp");
        std::string pattern = JB_BINARY_DIR "/test-tmp/game-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        jb::FileUtils::instance().setWritablePath(dir_);
        jb::FileUtils::instance().setResourceRoot(JB_TEST_DATA "/game");
        jb::UserDefault::instance().reload();
        GameConfigData::purgeSharedGameConfigData();
        jb::Clock::setNow(kNow);
        jb::setLogQuiet(true);
        jb::setLogSink(&GameTest::collect, this);
    }

    void TearDown() override {
        jb::setLogSink(nullptr, nullptr);
        jb::setLogQuiet(false);
        GameConfigData::purgeSharedGameConfigData();
        jb::Clock::reset();
        jb::FileWriter::instance().flush();   // nothing is written into the folder while it goes
        std::filesystem::remove_all(dir_);
    }

    bool logged(const std::string& line) {
        jb::FileWriter::instance().flush();   // a failed save is logged on the writer thread
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const std::string& l : log_) {
            if (l == line) return true;
        }
        return false;
    }

    // A restart: the next sharedGameConfigData() loads the save file again.
    GameConfigData* restartProfile() {
        GameConfigData::purgeSharedGameConfigData();
        return GameConfigData::sharedGameConfigData();
    }

    static constexpr double kNow = 1720000000;   // 2024-07-03 09:46:40 UTC
    std::string dir_;
    std::vector<std::string> log_;
    std::mutex logMutex_;

private:
    // Log lines may come from worker threads.
    static void collect(const char* line, void* user) {
        auto* self = static_cast<GameTest*>(user);
        std::lock_guard<std::mutex> lock(self->logMutex_);
        self->log_.emplace_back(line);
    }
};
