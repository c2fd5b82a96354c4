/*
 * Runs the fight's loading screen headless and checks what it queues, how its bar counts arrivals,
 * and what the caches hold before, during and after a level. The picture and armature lists are
 * static, so one layer's lists are shared with the next, and the tests read them right after
 * filling them. The profile's level decides the contents and has to be set before the layer is
 * created. Some tests fill the lists by hand and step 120 frames to drain the loads; others enter
 * the real scene and let it run itself.
 */
#include <algorithm>

#include "Fight/GameLayer.h"
#include "Fight/LoadingLayer.h"
#include "Fight/MapEventsNode.h"
#include "Fight/SwipeGuide.h"
#include "ScreenTestSupport.h"
#include "SpriteObject/SpriteAniManager.h"
#include "fx/ArmatureDataCache.h"
#include "platform/UserDefault.h"
#include "scene/LabelBMFont.h"
#include "scene/ProgressTimer.h"

namespace {

// Exact, case-sensitive match on the whole path.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

class LoadingLayerTest : public ScreenTest {
protected:
    static jb::ArmatureDataCache* armatures() { return jb::ArmatureDataCache::getInstance(); }

    // Sets the level first, because the scene reads it while loading. The cast relies on the layer
    // being the scene's first child. The scene owns the layer, so a test that may outlast the
    // scene has to retain it.
    LoadingLayer* enter(int level) {
        profile()->setCurLevel(level);
        jb::Scene* scene = LoadingLayer::scene();
        director()->replaceScene(scene);
        step();
        return static_cast<LoadingLayer*>(scene->getChildren()[0]);
    }
    // Finds the fight by type, not by position, and gives null while another screen is running.
    static GameLayer* fightOnScreen() {
        for (jb::Node* child : director()->getRunningScene()->getChildren()) {
            if (auto* fight = dynamic_cast<GameLayer*>(child)) return fight;
        }
        return nullptr;
    }
};

TEST_F(LoadingLayerTest, WhatALevelPreloadsDependsOnItsBoss) {
    struct Case {
        int level;
        const char* boss;   // the boss armature, or none
        bool warning;       // the boss warning pictures
    };
    // Boss and warning vary independently: level 0 has a boss without the warning, level 27 the
    // warning without a boss, level 3 neither.
    const Case cases[] = {{0, "monsters/boss0", false}, {1, "monsters/boss0", true}, {3, nullptr, false},
                          {6, "monsters/boss0", true},  {13, "monsters/boss1", true}, {20, "monsters/boss2", true},
                          {26, "monsters/boss3", false}, {27, nullptr, true}};
    for (const Case& c : cases) {
        profile()->setCurLevel(c.level);
        LoadingLayer* loading = LoadingLayer::create();
        loading->initLoadImages();
        loading->loadingArmFiles();
        const std::vector<std::string>& arms = LoadingLayer::getLoadArmatures();
        // The comparison includes order and length. Level 13 expects boss1, bomb1, bomb0, long;
        // level 3 only bomb0 and long. Entries left in the static list by the previous case would
        // fail here.
        std::vector<std::string> expected;
        if (c.boss) expected = {c.boss, "monsters/bomb1"};
        expected.push_back("monsters/bomb0");
        expected.push_back("fight/starEffect/long");
        EXPECT_EQ(arms, expected) << "level " << c.level;
        const std::vector<std::string>& images = LoadingLayer::getLoadImages();
        EXPECT_EQ(contains(images, "fight/bossEffect/notice.png"), c.warning) << "level " << c.level;
        // Seven levels share a map by integer division: 6 / 7 gives map0, 13 / 7 gives map1, 27 /
        // 7 gives map3.
        EXPECT_TRUE(contains(images, "fight/map" + std::to_string(c.level / 7) + ".jpg"));
        EXPECT_EQ(images.front(), "public/dragon.png");
        EXPECT_EQ(images.back(), "tip/ready.png");
        // Pictures and armatures weigh the same in the total, one count for each entry.
        EXPECT_EQ(loading->getTotalCount(), int(images.size() + arms.size()));
        step(120);   // the armature loads it started come in
    }
}

// The first fight's hand and its words are loaded with the fight, not in its first frames of play.
TEST_F(LoadingLayerTest, ANewPlayersFightLoadsTheSwipeGuideAhead) {
    jb::UserDefault::instance().reload();
    for (bool learned : {false, true}) {
        // The flag is set before the layer is created, so the list built from it sees the new
        // value.
        jb::UserDefault::instance().setBoolForKey(SwipeGuide::kLearnedKey, learned);
        LoadingLayer* loading = LoadingLayer::create();
        loading->initLoadImages();
        const std::vector<std::string>& images = LoadingLayer::getLoadImages();
        EXPECT_EQ(contains(images, "fight/hand.png"), !learned);
        EXPECT_EQ(contains(images, "fonts/page0.png"), !learned);
        step(120);
    }
    textures()->addImage("fight/hand.png");
    textures()->addImage("fonts/page0.png");
    // The count is taken with both pictures cached. If the font looked its page up under another
    // key, creating the label would add a texture and the count would rise.
    const size_t loaded = textures()->textureCount();
    ASSERT_NE(jb::LabelBMFont::create("A", "fonts/page0.fnt"), nullptr);
    EXPECT_EQ(textures()->textureCount(), loaded) << "the words' font page is the picture loaded ahead";
    jb::UserDefault::instance().reload();   // the next test reads its own folder
}

TEST_F(LoadingLayerTest, EveryPreloadedFileIsShipped) {
    for (int level : {0, 13, 27}) {
        // Gives hero ids 0, 1 and 0 for the three levels, set before the list is built.
        profile()->setCurHeroId(level % 3);
        profile()->setCurLevel(level);
        LoadingLayer* loading = LoadingLayer::create();
        loading->initLoadImages();
        for (const std::string& path : LoadingLayer::getLoadImages()) {
            EXPECT_TRUE(jb::FileUtils::instance().isFileExist(path)) << path;
        }
        loading->loadingArmFiles();
        for (const std::string& base : LoadingLayer::getLoadArmatures()) {
            // The list holds base paths without an extension; an armature needs its picture, its
            // atlas plist and its skeleton xml.
            for (const char* ext : {".png", ".plist", ".xml"}) {
                EXPECT_TRUE(jb::FileUtils::instance().isFileExist(base + ext)) << base << ext;
            }
        }
        step(120);
    }
}

TEST_F(LoadingLayerTest, TheBarReachesFullWithTheLastPictureAndTheFightOpensOneSecondLater) {
    // Loaded here so that its absence a few frames later shows a real release; without this the
    // check would pass on an empty cache.
    ASSERT_TRUE(armatures()->addArmatureFileInfo("main/girl.png", "main/girl.plist", "main/girl.xml"));
    LoadingLayer* loading = enter(6);
    // Keeps the pointer valid in whichever frame the director drops the loading scene; matched by
    // the release at the end.
    loading->retain();
    run(0.1);
    EXPECT_NE(MapEventsNode::sharedMapEventsNode(), nullptr);
    EXPECT_FALSE(MapEventsNode::sharedMapEventsNode()->getEvents().empty()) << "the level's events are read";
    EXPECT_FALSE(armatures()->hasArmature("girl")) << "the menu armature is given back while fighting";

    const int total = loading->getTotalCount();
    // Makes sure there is real work to watch, and that the percentage below never divides by zero.
    ASSERT_GT(total, 150);
    int frame = 0;
    // The bar must stay short of 100 while anything is outstanding. The limit of 1200 frames, 20 s
    // at 60 frames a second, turns a stuck load into a failure instead of a hang.
    while (loading->getCompletedCount() < total && frame < 1200) {
        EXPECT_LT(loading->getProgressBar()->getPercentage(), 100.f);
        step();
        ++frame;
        // Checked after every frame, so the bar may not lag or smooth: 50 of 200 would have to
        // read exactly 25.
        EXPECT_FLOAT_EQ(loading->getProgressBar()->getPercentage(), loading->getCompletedCount() * 100.f / total);
    }
    ASSERT_EQ(loading->getCompletedCount(), total);
    EXPECT_FLOAT_EQ(loading->getProgressBar()->getPercentage(), 100);
    EXPECT_TRUE(armatures()->hasArmature("boss0"));
    EXPECT_NE(textures()->textureForKey("monsters/fruit15_2.png"), nullptr);

    const jb::Scene* loadingScene = director()->getRunningScene();
    int wait = 0;
    // Counts frames from the last arrival to the scene change. The old scene's pointer is only
    // compared, so it does not matter if the scene is already gone.
    while (director()->getRunningScene() == loadingScene && wait < 200) {
        step();
        ++wait;
    }
    EXPECT_NEAR(wait, 60, 1) << "the fight opens 1 s after the last picture";
    // Meanwhile, uncounted, what the fight opens later: the combo words, the boss's picture.
    for (const char* later : {"fight/combo/add0.png", "fight/combo/add3.png", "levelData/tiledMapPng.png"})
        EXPECT_NE(textures()->textureForKey(later), nullptr) << later;
    GameLayer* fight = fightOnScreen();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(GameLayer::sharedGameLayer(), fight);
    loading->release();
}

TEST_F(LoadingLayerTest, LeavingALevelGivesItsMemoryBackAndRestoresTheMenuArmature) {
    LoadingLayer* loading = enter(13);
    loading->retain();
    run(0.1);
    for (int frame = 0; frame < 1200 && loading->getCompletedCount() < loading->getTotalCount(); ++frame) step();
    ASSERT_TRUE(armatures()->hasArmature("boss1"));
    ASSERT_TRUE(armatures()->hasArmature("bomb0"));
    // A full cache first, so that the low count after the release means something.
    ASSERT_GT(textures()->textureCount(), 150u);
    SpriteAniManager* animations = SpriteAniManager::sharedAniManager();
    // One animation of each group, told apart by the last argument: the release must drop the
    // false one and keep the true one, taking the count from 2 to 1.
    animations->addSpriteEffectAniByFiles("fight/lightEffect/light%d.png", 9, 0.05f, false);
    animations->addSpriteEffectAniByFiles("monsters/fruit16_%d.png", 7, 0.05f, true);
    ASSERT_EQ(animations->animationCount(), 2u);
    loading->release();

    LoadingLayer::releaseLoadingTexture();
    // Armatures are looked up by bare name, though they were listed with their folder, as in
    // monsters/boss1.
    for (const char* name : {"boss1", "bomb1", "bomb0", "long"}) EXPECT_FALSE(armatures()->hasArmature(name)) << name;
    EXPECT_TRUE(armatures()->hasArmature("girl"));
    EXPECT_EQ(animations->animationCount(), 1u) << "only the group-true animation stays";
    EXPECT_EQ(textures()->textureForKey("monsters/fruit0_0.png"), nullptr);
    EXPECT_LE(textures()->textureCount(), 1u) << "at most the menu armature's atlas";
}
