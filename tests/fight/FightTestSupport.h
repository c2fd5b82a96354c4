#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameData/GameConfigData.h"
#include "SpriteObject/FightHooks.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"
#include "render/Image.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

// A fight as the sprite manager sees it, recording every call.
struct FakeFight : FightHooks {
    // One record shape for all hooks; what a hook does not supply keeps its default.
    struct Call {
        std::string what;
        // Below zero means that the hook has no id, and summary() then prints the name alone.
        int id = -1;
        jb::Vec2 position;
        float angle = 0;
    };
    std::vector<Call> calls;
    // This and flickCount are answers handed to the sprite manager; a test sets them before the
    // action it checks.
    bool bombWeapon = false;
    int flickCount = 0;

    void fruitCut(int id, const jb::Vec2& p, float a) override { calls.push_back({"fruitCut", id, p, a}); }
    void missFruit(int id) override { calls.push_back({"missFruit", id}); }
    void fruitBomb(int id, const jb::Vec2& p) override { calls.push_back({"fruitBomb", id, p, 0}); }
    void flickBomb(int id, const jb::Vec2& p, float a) override { calls.push_back({"flickBomb", id, p, a}); }
    // The hook brings no id, so 16 is filled in here and summary() gives "cutPitaya 16".
    void cutPitaya(const jb::Vec2& p, float a) override { calls.push_back({"cutPitaya", 16, p, a}); }
    void showBossHurted() override { calls.push_back({"showBossHurted"}); }
    void showPitayaEnd(const jb::Vec2& p) override { calls.push_back({"showPitayaEnd", 16, p, 0}); }
    void shake(float duration, int amplitude, float step) override {
        // The amplitude is stored as the id, and duration and step as x and y: shake(0.5, 4, 0.1)
        // becomes id 4 at (0.5, 0.1).
        calls.push_back({"shake", amplitude, jb::Vec2(duration, step), 0});
    }
    bool isBombWeapon() const override { return bombWeapon; }
    int getFlickCount() const override { return flickCount; }
    // Leaves no entry in calls; a test sees it through flickCount.
    void subFlickCount() override { --flickCount; }

    // "fruitCut 3", "shake 4", ... in call order.
    std::vector<std::string> summary() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.id >= 0 ? c.what + " " + std::to_string(c.id) : c.what);
        return out;
    }
};

// A headless director with a running scene, an empty writable folder and resource root, a fresh
// profile in level mode, and a log the test can read.
class FightTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(JB_BINARY_DIR "/test-tmp");
        std::string pattern = JB_BINARY_DIR "/test-tmp/fight-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable string. The name is
        // unique, which keeps tests that run at the same time apart.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        std::filesystem::create_directories(dir_ + "data");
        std::filesystem::create_directories(dir_ + "res");
        jb::FileUtils::instance().setWritablePath(dir_ + "data");
        jb::FileUtils::instance().setResourceRoot(dir_ + "res");
        // Drops the profile of an earlier test after the paths have changed, so the next access
        // builds a new one.
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        profile()->setGameKind(0);
        jb::setLogQuiet(true);
        // The sink receives this fixture as its user pointer, so TearDown has to remove it before
        // the fixture is destroyed.
        jb::setLogSink(&FightTest::collect, this);
        director()->initHeadless();
        scene_ = jb::Scene::create();
        director()->runWithScene(scene_);
        step();
        // A fixed seed makes the drand48 family give the same numbers on each run.
        srand48(7);
    }

    void TearDown() override {
        // Runs while the sink is still set, so lines logged during the purge still have a live
        // fixture to go to.
        director()->purge();
        jb::setLogSink(nullptr, nullptr);
        jb::setLogQuiet(false);
        GameConfigData::purgeSharedGameConfigData();
        jb::FileWriter::instance().flush();   // nothing is written into the folder while it goes
        std::filesystem::remove_all(dir_);
    }

    static jb::Director* director() { return jb::Director::getInstance(); }
    static GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }
    static jb::TouchDispatcher& touches() { return director()->getTouchDispatcher(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->mainLoopStep();
    }
    // Steps whole frames of 1/60 s until at least seconds have passed.
    void run(double seconds) { step(int(seconds * 60 + 0.5)); }

    // A small opaque picture under the resource root (the tests never look at it).
    void writePicture(const std::string& path, int width = 8, int height = 8) {
        // The path may hold folders, as in "monsters/fruit3_0.png", so they are made first.
        std::filesystem::create_directories(std::filesystem::path(dir_ + "res/" + path).parent_path());
        jb::Image image;
        image.width = width;
        image.height = height;
        image.pixels.assign(size_t(width * height), jb::packArgb(200, 100, 50, 255));
        ASSERT_TRUE(jb::savePng(image, dir_ + "res/" + path));
    }

    // Matches any part of a line and looks at everything logged since SetUp.
    bool logged(const std::string& line) const {
        for (const std::string& l : log_)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    // Ends with a slash, so names are appended directly.
    std::string dir_;
    jb::Scene* scene_ = nullptr;
    // What the tests' sprite managers report to.
    FakeFight fight_;
    std::vector<std::string> log_;

private:
    // A plain function pointer cannot carry the fixture, so it comes back through user.
    static void collect(const char* line, void* user) { static_cast<FightTest*>(user)->log_.emplace_back(line); }
};
