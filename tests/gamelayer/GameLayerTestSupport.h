#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Fight/GameLayer.h"
#include "Fight/MapEventsNode.h"
#include "GameApp.h"
#include "GameData/GameConfigData.h"
#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"
#include "StartLoading.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Report.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/FileWriter.h"
#include "scene/Menu.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"

// What a fight is built with.
struct FightSetup {
    int level = 3;        // no pitaya (level 2) and no guide boss (level 0)
    int hero = 0;
    int heroLevel = 1;
    int weapon = 0;
    int weaponLevel = 1;
    bool start = true;    // play started (as after the countdown): the update runs
};

// A fight whose play has not started: no update runs, the test calls the operations.
inline FightSetup idleFight(int weapon = 0) {
    FightSetup setup;
    setup.weapon = weapon;
    setup.start = false;
    return setup;
}

// A launch event of a level map at timeline position x.
inline MapObject launchEvent(int x, int type, int startX = 400, int startY = -50, int degree = 90,
                             int velocity = 1000) {
    return {{"name", "cF"},
            {"x", std::to_string(x)},
            {"y", "0"},
            {"type", std::to_string(type)},
            {"monsterId", std::to_string(type)},
            {"initPosX", std::to_string(startX)},
            {"initPosY", std::to_string(startY)},
            {"degree", std::to_string(degree)},
            {"velocity", std::to_string(velocity)}};
}

// A headless director, the shipped assets, an empty writable folder and a fresh profile; a
// level fight built on demand in its own running scene.
class GameLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(JB_BINARY_DIR "/test-tmp");
        std::string pattern = JB_BINARY_DIR "/test-tmp/gamelayer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        jb::FileUtils::instance().setWritablePath(dir_);
        jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        jb::setLogQuiet(true);
        jb::setLogSink(&GameLayerTest::collect, this);
        director()->initHeadless();
        // Fights that are left go where the game's go.
        StartLoading::leadLeftFights();
        director()->setFixedTimeStep(true);
        director()->setAnimationInterval(1.0 / 60);
        jb::AudioEngine::instance().resetCounters();
        jb::Report::instance().removeSection("fight");
        srand48(11);
    }

    void TearDown() override {
        director()->purge();
        MapEventsNode::freeMapEventsNode();
        director()->getScheduler()->setTimeScale(1);
        jb::setLogSink(nullptr, nullptr);
        jb::setLogQuiet(false);
        GameConfigData::purgeSharedGameConfigData();
        jb::FileWriter::instance().flush();   // nothing is written into the folder while it goes
        std::filesystem::remove_all(dir_);
    }

    static jb::Director* director() { return jb::Director::getInstance(); }
    static GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }
    static float timeScale() { return director()->getScheduler()->getTimeScale(); }

    // Builds the fight (and the level's event map from the objects) and shows it.
    GameLayer* startFight(const FightSetup& setup = {}, std::vector<MapObject> events = {}) {
        GameConfigData* config = profile();
        config->setCurLevel(setup.level);
        config->setCurHeroId(setup.hero);
        config->setHeroById(setup.hero, setup.heroLevel);
        config->setCurWeaponId(setup.weapon);
        config->setWeaponById(setup.weapon, setup.weaponLevel);
        // An event far down the timeline keeps the level from ending for want of events.
        if (events.empty()) events.push_back(launchEvent(99999, 0));
        MapEventsNode::createWithObjects(100000, std::move(events))->readEventsByThread();
        GameLayer* fight = nullptr;
        jb::Scene* scene = GameLayer::createScene(&fight);
        EXPECT_NE(fight, nullptr);
        director()->runWithScene(scene);
        step();
        if (setup.start) fight->setLevelStart();
        return fight;
    }

    // The next fight starts from a fresh profile (the result screen saves the last one).
    void resetProfile() {
        jb::FileWriter::instance().flush();
        std::filesystem::remove(GameConfigData::saveFilePath());
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->mainLoopStep();
    }
    // Whole frames of 1/60 s of real time.
    void run(double seconds) { step(int(seconds * 60 + 0.5)); }
    // The same time in frames of 0.1 s (the fight's selectors catch up within each frame).
    void runFast(double seconds) {
        for (int i = 0, n = int(seconds * 10 + 0.5); i < n; ++i) director()->mainLoopStep(0.1f);
    }

    static int played(EFFECT_NAME effect) { return jb::AudioEngine::instance().effectCount(gMusicEffectName[effect]); }

    // Log lines that contain the text.
    int logged(const std::string& text) const {
        int n = 0;
        for (const std::string& line : log_) n += line.find(text) != std::string::npos;
        return n;
    }

    // A monster of the fight placed at a design point, not flying.
    static MonsterSprite* placeMonster(GameLayer* fight, int id, jb::Vec2 at) {
        MonsterSprite* monster = fight->getSpriteManager()->createMonsterById(id);
        fight->getMonsterNode()->addChild(monster, 10);
        monster->setPosition(at);
        return monster;
    }

    // A cut of the monster kind as the sprite manager reports it, closing the combo after it
    // when asked (so that the cut scores alone).
    static void cut(GameLayer* fight, int id, bool alone = false) {
        fight->fruitCut(id, jb::Vec2(240, 160), 0);
        if (alone) closeCombo(fight);
    }
    static void closeCombo(GameLayer* fight) {
        fight->comboTimeUpdate(1);
        fight->comboTimeUpdate(0);
    }

    std::string dir_;
    std::vector<std::string> log_;

private:
    static void collect(const char* line, void* user) { static_cast<GameLayerTest*>(user)->log_.emplace_back(line); }
};
