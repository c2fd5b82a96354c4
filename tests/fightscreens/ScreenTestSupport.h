#pragma once
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fight/MapEventsNode.h"
#include "GameData/GameConfigData.h"
#include "Menus/ShopSupport.h"
#include "SpriteObject/SpriteAniManager.h"
#include "StartLoading.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"
#include "render/TextureCache.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

// The screens on the headless director with the game's own pictures: an empty writable folder,
// a fresh profile in level mode, counted sounds and a log the test can read.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(JB_BINARY_DIR "/test-tmp");
        std::string pattern = JB_BINARY_DIR "/test-tmp/screens-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        jb::FileUtils::instance().setWritablePath(dir_);
        jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        profile()->setGameKind(0);
        jb::setLogQuiet(true);
        jb::setLogSink(&ScreenTest::collect, this);
        jb::AudioEngine::instance().init(false);
        jb::AudioEngine::instance().resetCounters();
        ASSERT_TRUE(director()->initHeadless());
        director()->setAnimationInterval(1.0 / 60);
        // Fights that are left go where the game's go.
        StartLoading::leadLeftFights();
        scene_ = jb::Scene::create();
        director()->runWithScene(scene_);
        step();
        srand48(11);
    }

    void TearDown() override {
        director()->getScheduler()->setTimeScale(1);
        // Caches that outlive the director: what they hold belongs to this test's renderer.
        MapEventsNode::freeMapEventsNode();
        SpriteAniManager::releaseAniManager();
        director()->purge();
        jb::setLogSink(nullptr, nullptr);
        jb::setLogQuiet(false);
        GameConfigData::purgeSharedGameConfigData();
        jb::FileWriter::instance().flush();   // nothing is written into the folder while it goes
        std::filesystem::remove_all(dir_);
    }

    static jb::Director* director() { return jb::Director::getInstance(); }
    static GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }
    static jb::TextureCache* textures() { return director()->getTextureCache(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->mainLoopStep();
    }
    // Whole frames of 1/60 s.
    void run(double seconds) { step(int(seconds * 60 + 0.5)); }

    // A scene pushed over the running one, as the fight pushes its pause and tip screens.
    jb::Scene* pushScene() {
        jb::Scene* scene = jb::Scene::create();
        director()->pushScene(scene);
        step();
        return scene;
    }

    // Taps the centre of a node (in world space).
    void tap(const jb::Node* node) {
        const jb::Vec2 at = node->convertToWorldSpaceAR(jb::Vec2());
        director()->getTouchDispatcher().injectTouchDown(0, at.x, at.y);
        director()->getTouchDispatcher().injectTouchUp(0, at.x, at.y);
        step();
    }

    static int effects(const char* path) { return jb::AudioEngine::instance().effectCount(path); }

    // Whether the running scene shows the message that a press could not be paid for want of
    // that currency.
    static bool showsShortage(shop::Shortage what) {
        auto* message = dynamic_cast<const jb::Sprite*>(director()->getRunningScene()->getChildByTag(shop::kShortageTag));
        return message && message->getTexture() == textures()->textureForKey(shop::shortagePicture(what));
    }

    // The box a node covers on the screen (its content, through every transform above it).
    static jb::Rect screenBox(const jb::Node* node) {
        const jb::Size size = node->getContentSize();
        const jb::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
                                     node->convertToWorldSpace({0, size.height}),
                                     node->convertToWorldSpace({size.width, size.height})};
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const jb::Vec2& c : corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : log_) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // Log lines of the usage events sent ("eventbuffer = ...").
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const std::string& line : log_) {
            if (line.rfind("eventbuffer = ", 0) == 0) out.push_back(line);
        }
        return out;
    }

    std::string dir_;
    jb::Scene* scene_ = nullptr;
    std::vector<std::string> log_;

private:
    static void collect(const char* line, void* user) { static_cast<ScreenTest*>(user)->log_.emplace_back(line); }
};

// Counts the saves of "config.xml" into the writable folder from now on (each save renames a
// finished file over it; the file writer never merges two saves that keep a backup).
class SaveCounter {
public:
    explicit SaveCounter(const std::string& dir) {
        jb::FileWriter::instance().flush();
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SaveCounter() {
        if (fd_ >= 0) close(fd_);
    }
    int saves() {
        jb::FileWriter::instance().flush();
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == "config.xml") ++saves_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return saves_;
    }

private:
    int fd_ = -1;
    int saves_ = 0;
};
