/*
 * Follows a survival run along its road: entry, loading screen, tips, countdown, play, pause and
 * the end with its records and reports. Some tests get a fight straight from startRun() and drive
 * it by calls; the loading and tips tests let frames pass and check in which order the scenes take
 * over. Two more give the game damaged records and an empty resource folder, and expect sensible
 * numbers and a run that still plays.
 */
#include <algorithm>
#include <filesystem>

#include "Fight/CountLayer.h"
#include "SurvivalTestSupport.h"
#include "Survival/LoadSurvivalLayer.h"
#include "Survival/PauseLayer.h"
#include "Survival/TipLayer.h"
#include "audio/AudioEngine.h"
#include "fx/ArmatureDataCache.h"
#include "platform/UserDefault.h"
#include "scene/LabelBMFont.h"
#include "scene/ProgressTimer.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Returns the first direct child that is a T or derives from it, and null when there is none.
// Grandchildren are not searched, so the layer must sit right under the node that is passed in.
template <class T>
T* childOf(const jb::Node* node) {
    for (jb::Node* child : node->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace

TEST_F(SurvivalTest, EnteringCountsAndReportsTheEntry) {
    // Events pile up over the two rounds, so the newest is at the back and the list is as long as
    // the number of entries. The count in the event must follow the one kept in the profile.
    for (int n = 1; n <= 2; ++n) {
        jb::Scene* scene = LoadSurvivalLayer::enterSurvival();
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(childOf<LoadSurvivalLayer>(scene), nullptr);
        EXPECT_EQ(profile()->getLevelEnter(GameConfigData::kSurvivalSlot), n);
        ASSERT_EQ(events().size(), size_t(n));
        const std::string event = events().back();
        EXPECT_NE(event.find("\"eventId\":\"6\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext1\":\"28\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext2\":\"count_" + std::to_string(n) + "\""), std::string::npos) << event;
    }
}

TEST_F(SurvivalTest, TheEndOfARunReportsItsScoreAndCoinsAndRecordsTheBest) {
    // The best stage moves only along with a better score, and never down. A score of 150 over 100
    // is saved, but stage 3 does not replace 5; a score of 90, or an equal 100, saves nothing even
    // at stage 9; 200 with stage 7 replaces both.
    const struct {
        int bestScore, bestStage;   // stored before the run
        int score, stage;           // the run's
        int savedScore, savedStage;
    } cases[] = {{100, 5, 150, 3, 150, 5}, {100, 5, 90, 9, 100, 5}, {100, 5, 100, 9, 100, 5},
                 {100, 5, 200, 7, 200, 7}, {0, 0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " stage " << c.stage);
        GameConfigData::purgeSharedGameConfigData();
        // Deleted before initData(), so that the records of the round before are not loaded again.
        std::filesystem::remove(GameConfigData::saveFilePath());
        profile()->initData();
        profile()->setSurvivalScore(c.bestScore);
        profile()->setSurvivalLevel(c.bestStage);
        // Each round expects a single event, so what the round before logged has to be cleared.
        log_.clear();
        SurvivalLayer* fight = startRun();
        // The cut has to come before setScore(): the points it gives are then overwritten with the
        // case's score, while its 10 coins stay for the checks below.
        fight->fruitCut(16, jb::Vec2(240, 160), 0);   // 10 coins
        fight->jumpToStage(c.stage);
        fight->setScore(c.score);
        fight->gameOver();
        EXPECT_EQ(profile()->getSurvivalScore(), c.savedScore);
        EXPECT_EQ(profile()->getSurvivalLevel(), c.savedStage);
        EXPECT_EQ(profile()->getCoin(), 10);
        ASSERT_EQ(events().size(), 1u);
        const std::string event = events().back();
        EXPECT_NE(event.find("\"eventId\":\"8\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext1\":\"28\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext2\":\"score_" + std::to_string(c.score) + "\""), std::string::npos) << event;
        EXPECT_NE(event.find("\"ext3\":\"coin_10\""), std::string::npos) << event;
        const nlohmann::ordered_json report = jb::Report::instance().collect();
        EXPECT_EQ(report["fight"]["kind"], "survival");
        EXPECT_EQ(report["fight"]["score"], c.score);
        // The report carries the stage and score of this run and not the records: in the second
        // case it says stage 9 while the profile keeps 5.
        EXPECT_EQ(report["survival"]["stage"], c.stage);
        EXPECT_EQ(report["survival"]["score"], c.score);
        // Takes the ended run out before the next round starts its own.
        fight->removeFromParentAndCleanup(true);
    }
}

TEST_F(SurvivalTest, DamagedRecordsShowSane) {
    // The stage is shown within 0 to 20, whatever is stored: 21 shows as 20 and -3 as 0.
    const struct {
        int stage;
        const char* shown;
    } cases[] = {{7, "7"}, {20, "20"}, {21, "20"}, {999999, "20"}, {-3, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored stage " << c.stage);
        profile()->setSurvivalLevel(c.stage);
        profile()->setGameKind(1);
        profile()->setTipId(0);
        TipLayer* tips = TipLayer::create();
        std::vector<std::string> labels;
        for (jb::Node* child : tips->getPanel()->getChildren())
            if (auto* label = dynamic_cast<jb::LabelBMFont*>(child)) labels.push_back(label->getString());
        // The panel holds two number labels in the order they were added, and the stage is the
        // first.
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0], c.shown);
    }
}

TEST_F(SurvivalTest, WithoutItsPicturesAndArmaturesARunIsLoggedAndStillPlays) {
    const std::string empty = dir_ + "no-resources";
    std::filesystem::create_directories(empty);
    // Has to be set before the run starts, so that its pictures and armatures are looked up in the
    // empty folder.
    jb::FileUtils::instance().setResourceRoot(empty);
    SurvivalLayer* fight = startRun();
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(log_.empty()) << "the missing files are logged";
    // Leaves room for the 400 hp that the cuts take away, so the run is not over before the
    // checks.
    fight->setHp(2000);
    for (int id : {0, 9, 16, 23, 15}) cut(fight, id);
    // The scores add up to 21, and the hp below ends at 1845.
    EXPECT_EQ(fight->getCurScore(), 1 + 5 + 10 + 5);
    EXPECT_FLOAT_EQ(fight->getHp(), 2000 + 10 + 15 + 200 - 400 + 20);
    // At 60 frames a second this is 2 s, which is past the 1.5 s at which the first wave comes.
    step(120);   // waves are thrown and fly, effects run out
    EXPECT_GT(fight->getWaves(), 0);
    EXPECT_FALSE(fight->isEnded());
}

TEST_F(SurvivalTest, TheLoadingScreenLoadsAnimationsThenPicturesAndOpensTheRunASecondAfter) {
    jb::UserDefault::instance().reload();   // this test's fresh folder: a player who never cut
    jb::AudioEngine::instance().playBackgroundMusic("music/bkg0.ogg", true);
    jb::ArmatureDataCache* armatures = jb::ArmatureDataCache::getInstance();
    // Loaded by hand, as the menu would have left it, so that the loading screen has something to
    // give back.
    ASSERT_TRUE(armatures->addArmatureFileInfo("main/girl.png", "main/girl.plist", "main/girl.xml"));
    jb::Scene* scene = LoadSurvivalLayer::scene();
    director()->replaceScene(scene);
    step();
    auto* loading = childOf<LoadSurvivalLayer>(scene);
    ASSERT_NE(loading, nullptr);
    // The scene owns the layer and is replaced when the run opens. The extra reference keeps the
    // pointer valid until the matching release() further down.
    loading->retain();
    EXPECT_FALSE(jb::AudioEngine::instance().isBackgroundMusicPlaying()) << "the menu music pauses";
    run(0.1);
    EXPECT_FALSE(armatures->hasArmature("girl")) << "the menu's animation is given back";
    EXPECT_EQ(LoadSurvivalLayer::getLoadArmatures(),
              (std::vector<std::string>{"monsters/bomb0", "monsters/bomb1", "fight/starEffect/long"}));
    const std::vector<std::string>& images = LoadSurvivalLayer::getLoadImages();
    EXPECT_EQ(images.front(), "fight/gif_back.png");
    EXPECT_EQ(images.back(), "tip/ready.png");
    EXPECT_TRUE(contains(images, "fight/head0.png"));
    EXPECT_TRUE(contains(images, "monsters/fruit16_6.png"));
    EXPECT_TRUE(contains(images, "fight/hand.png")) << "the swipe guide of a new player";
    // The terms add up to 145 pictures. With the 3 animations that makes a total of 148, so each
    // finished load moves the bar by about 0.68 percent.
    EXPECT_EQ(images.size(), 2u + 1 + 2 + 10 + 12 + 5 + 16 + 6 + 48 + 2 + 7 + 2 + 12 + 6 + 6 + 2 + 6);
    for (const std::string& path : images) EXPECT_TRUE(jb::FileUtils::instance().isFileExist(path)) << path;

    const int total = loading->getTotalCount();
    ASSERT_EQ(total, int(images.size()) + 3);
    int frame = 0;
    // The limit of 1200 frames, 20 s, ends the loop when loading gets stuck; the assertion after
    // it then fails instead of the test hanging.
    while (loading->getCompletedCount() < total && frame < 1200) {
        EXPECT_LT(loading->getProgressBar()->getPercentage(), 100.f);
        // The animations are the first 3 completed loads. One picture stands for all the others
        // here: it must not be in the cache before they are done.
        if (loading->getCompletedCount() < 3) {
            EXPECT_EQ(textures()->textureForKey("monsters/fruit0_0.png"), nullptr) << "pictures wait for the animations";
        }
        step();
        ++frame;
        EXPECT_FLOAT_EQ(loading->getProgressBar()->getPercentage(), loading->getCompletedCount() * 100.f / total);
    }
    ASSERT_EQ(loading->getCompletedCount(), total);
    EXPECT_TRUE(armatures->hasArmature("bomb0"));
    int wait = 0;
    // Counts the frames between the last load and the change of scene, again with a limit in case
    // the change never comes.
    while (director()->getRunningScene() == scene && wait < 200) {
        step();
        ++wait;
    }
    EXPECT_NEAR(wait, 60, 1) << "the run opens 1 s after the last picture";
    SurvivalLayer* fight = SurvivalLayer::sharedSurvivalLayer();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getParent(), director()->getRunningScene());
    EXPECT_EQ(profile()->getGameKind(), 1);
    run(0.2);
    EXPECT_NE(childOf<TipLayer>(director()->getRunningScene()), nullptr) << "begin() pushes the survival tip";
    loading->release();

    LoadSurvivalLayer::releaseLoadingTexture();
    // What loading did is now undone: the three fight animations are gone and the menu's own,
    // given back on the way in, is there again.
    for (const char* name : {"bomb0", "bomb1", "long"}) EXPECT_FALSE(armatures->hasArmature(name)) << name;
    EXPECT_TRUE(armatures->hasArmature("girl"));
}

TEST_F(SurvivalTest, FromTheTipsThroughTheCountdownToPlayAndPauseAndBack) {
    // With false the run is not begun yet, so the test can call begin() itself and watch the tips
    // come up.
    SurvivalLayer* fight = startRun(false);
    fight->begin();
    run(0.2);
    jb::Scene* tipScene = director()->getRunningScene();
    TipLayer* tips = childOf<TipLayer>(tipScene);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(profile()->getPause());
    EXPECT_EQ(profile()->getTipId(), 0);
    run(1.0);
    tap(tips->getMenu()->getChildByTag(TipLayer::kTagSkip));
    // Skipping the tips starts the countdown inside the tips layer, so the fight is still not
    // started. Play begins only when the countdown has ended and the fight's own scene runs again.
    run(0.6);
    ASSERT_NE(childOf<CountLayer>(tips), nullptr);
    EXPECT_FALSE(fight->isStarted());
    run(3.8);
    EXPECT_EQ(director()->getRunningScene(), scene_);
    EXPECT_TRUE(fight->isStarted());
    EXPECT_FALSE(profile()->getPause());
    run(2.0);
    EXPECT_GT(fight->getWaves(), 0) << "the first wave comes 1.5 s into play";
    const float seconds = fight->getSeconds();
    EXPECT_GT(seconds, 1.9);

    fight->showPause();
    step();   // the pause takes over from the next frame
    const float held = fight->getSeconds();
    // The run may still advance by the frame in which the pause takes over; 0.03 s is less than
    // two frames at 60 a second.
    EXPECT_LT(held - seconds, 0.03f);
    run(1.0);
    EXPECT_FLOAT_EQ(fight->getSeconds(), held) << "the pause holds the run";
    auto* pause = childOf<PauseLayer>(director()->getRunningScene());
    ASSERT_NE(pause, nullptr);
    tap(pause->getMenu()->getChildByTag(PauseLayer::kTagResume));
    run(1.0);
    // The clock goes on from where it was held and does not start from zero. Of the 1.0 s that
    // passes, 0.1 s is allowed for the change of scene.
    EXPECT_GT(fight->getSeconds(), held + 0.9) << "resume goes on with the same run";
}
