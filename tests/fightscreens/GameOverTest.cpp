/*
 * Follows a finished fight through GameOver in two stages. recordResult is tested first on its
 * own: it updates the profile, saves once and sends one event. The screen tests then build the
 * layer with show() and run its timeline, in which the banner gives way to the panel after 2.4 s,
 * followed by the score count and any badge, gift or card flip. The profile is shared by all of
 * this, so tests set the level and its stored values before creating the layer, and loops over
 * cases reset it.
 */
#include "GameApp.h"
#include "ScreenTestSupport.h"
#include "Survival/CardLayer.h"
#include "Survival/GameOver.h"
#include "Survival/SurvivalLayer.h"
#include "Menus/MainMenu.h"
#include "base/Scheduler.h"
#include "scene/LabelBMFont.h"
#include "scene/Sprite.h"

namespace {

// Looks at direct children only and returns the first menu, or null if there is none.
jb::Menu* menuOf(jb::Node* node) {
    for (jb::Node* child : node->getChildren()) {
        if (auto* menu = dynamic_cast<jb::Menu*>(child)) return menu;
    }
    return nullptr;
}

}  // namespace

class GameOverTest : public ScreenTest {
protected:
    // The profile before a fight: the current level, the highest unlocked one and the level's
    // stored stars and best score.
    void prepare(int level, int unlocked, int storedStars, int storedBest) {
        GameConfigData* p = profile();
        // Each call unlocks one more level, so this reaches the wanted number only from a fresh
        // profile.
        for (int i = 0; i < unlocked; ++i) p->setMaxUnLockLevel();
        // The level is chosen before the next two calls, because stars and best score are stored
        // for the current level.
        p->setCurLevel(level);
        p->setCurLevelStar(storedStars);
        p->setCureLevelScore(storedBest);
    }
    GameOver* show(const FightResult& result) {
        GameOver* over = GameOver::createWithResult(result);
        scene_->addChild(over, 100);
        return over;
    }
    // Compares with the cached texture for that file, so it tells which picture a sprite shows; a
    // node that is not a sprite gives false.
    bool textureIs(jb::Node* node, const char* file) {
        auto* sprite = dynamic_cast<jb::Sprite*>(node);
        return sprite && sprite->getTexture() == textures()->textureForKey(file);
    }
};

TEST_F(GameOverTest, LevelResultsAreRecordedAndSavedOnce) {
    struct Case {
        const char* what;
        int level, unlocked, storedStars, storedBest;
        FightResult result;
        // expected afterwards
        int coinGain, unlockedAfter, starsAfter, bestAfter, deadAfter;
        bool newRecord, firstWin;
        const char* event;
    };
    // The result holds stars, score and coins, and 0 stars means lost. A loss pays no coins and
    // keeps the stored best even when newRecord is true, as with 50 against 10. Winning the
    // highest unlocked level opens one more, except at 27. Stars and best score rise
    // independently: 560 against 560 is no record, yet the stars still go from 2 to 3. firstWin
    // depends on having had no stars.
    const Case cases[] = {
        {"lost", 3, 5, 0, 80, {0, 50, 30}, 0, 5, 0, 80, 1, false, false,
         R"("eventId":"7","appId")"},
        {"lost, better than the best", 3, 5, 0, 10, {0, 50, 30}, 0, 5, 0, 10, 1, true, false, R"("ext2":"count_1","ext3":"score_50")"},
        {"first win of the highest unlocked", 4, 4, 0, 0, {2, 420, 35}, 35, 5, 2, 420, 0, true, true,
         R"("eventId":"8","appId")"},
        {"win below the highest", 2, 5, 0, 0, {1, 120, 9}, 9, 5, 1, 120, 0, true, true, R"("ext2":"score_120","ext3":"coin_9")"},
        {"win of the last level", 27, 27, 0, 0, {3, 1200, 50}, 50, 27, 3, 1200, 0, true, true, R"("ext1":"27")"},
        {"replay with fewer stars", 6, 9, 3, 700, {1, 450, 12}, 12, 9, 3, 700, 0, false, false, R"("eventId":"8")"},
        {"replay, equal score", 6, 9, 2, 560, {3, 560, 12}, 12, 9, 3, 560, 0, false, false, R"("ext2":"score_560")"},
        {"replay, new best", 6, 9, 2, 560, {2, 561, 12}, 12, 9, 2, 561, 0, true, false, R"("ext2":"score_561")"},
    };
    for (const Case& c : cases) {
        // Dropping the loaded profile and its file gives each case a fresh start, which prepare()
        // needs to count its unlocks from zero.
        GameConfigData::purgeSharedGameConfigData();
        std::filesystem::remove(dir_ + "config.xml");
        prepare(c.level, c.unlocked, c.storedStars, c.storedBest);
        log_.clear();
        const int coinsBefore = profile()->getCoin();
        // Created after prepare(), so that only the saving done by recordResult is counted.
        SaveCounter saves(dir_);

        // The first argument is the game kind: 0 for a level, 1 for survival.
        const ResultRecord record = GameOver::recordResult(0, c.result);

        EXPECT_EQ(saves.saves(), 1) << c.what;
        GameConfigData* p = profile();
        EXPECT_EQ(p->getCoin() - coinsBefore, c.coinGain) << c.what;
        EXPECT_EQ(p->getMaxUnLockLevel(), c.unlockedAfter) << c.what;
        EXPECT_EQ(p->getCurLevelStar(), c.starsAfter) << c.what;
        EXPECT_EQ(p->getCurLevelScore(), c.bestAfter) << c.what;
        EXPECT_EQ(p->getLevelDead(c.level), c.deadAfter) << c.what;
        EXPECT_EQ(record.newRecord, c.newRecord) << c.what;
        EXPECT_EQ(record.firstWin, c.firstWin) << c.what;
        ASSERT_EQ(events().size(), 1u) << c.what;
        EXPECT_NE(events()[0].find(c.event), std::string::npos) << c.what << ": " << events()[0];
        // Wins and losses are sent to different addresses, chosen by whether there are stars.
        EXPECT_NE(events()[0].find(c.result.stars > 0 ? "/datacenter/other.do?" : "/datacenter/missionDead.do?"),
                  std::string::npos);

        // What was saved is what the profile holds.
        GameConfigData::purgeSharedGameConfigData();
        p = profile();
        // Chosen again after the reload, since the star count read below belongs to the current
        // level.
        p->setCurLevel(c.level);
        EXPECT_EQ(p->getCoin() - coinsBefore, c.coinGain) << c.what << " (saved)";
        EXPECT_EQ(p->getMaxUnLockLevel(), c.unlockedAfter) << c.what << " (saved)";
        EXPECT_EQ(p->getCurLevelStar(), c.starsAfter) << c.what << " (saved)";
        EXPECT_EQ(p->getLevelDead(c.level), c.deadAfter) << c.what << " (saved)";
    }
}

TEST_F(GameOverTest, SurvivalAddsCoinsAndRaisesTheStageOnlyWithANewBest) {
    struct Case {
        int storedScore, storedStage;
        FightResult result;
        int scoreAfter, stageAfter;
    };
    // The stage counts only along with a higher score: 400 and the equal 500 leave it at 4
    // although the run reached 9. Even with a new best it does not drop, so 8 survives a run to
    // stage 6. The coins are added in all four cases.
    const Case cases[] = {{500, 4, {3, 900, 40, 6}, 900, 6},
                          {500, 4, {3, 400, 40, 9}, 500, 4},
                          {500, 4, {3, 500, 40, 9}, 500, 4},
                          {500, 8, {3, 900, 40, 6}, 900, 8}};
    for (const Case& c : cases) {
        GameConfigData::purgeSharedGameConfigData();
        std::filesystem::remove(dir_ + "config.xml");
        profile()->setSurvivalScore(c.storedScore);
        profile()->setSurvivalLevel(c.storedStage);
        log_.clear();
        SaveCounter saves(dir_);
        GameOver::recordResult(1, c.result);
        EXPECT_EQ(saves.saves(), 1);
        EXPECT_EQ(profile()->getCoin(), 40);
        EXPECT_EQ(profile()->getSurvivalScore(), c.scoreAfter);
        EXPECT_EQ(profile()->getSurvivalLevel(), c.stageAfter);
        // Survival is reported as level 28, but its end must not be counted as a death there.
        EXPECT_EQ(profile()->getLevelDead(28), 0);
        ASSERT_EQ(events().size(), 1u);
        const std::string expected = R"("eventId":"8","appId")";
        EXPECT_NE(events()[0].find(expected), std::string::npos);
        EXPECT_NE(events()[0].find(R"("ext1":"28")"), std::string::npos);
    }
}

TEST_F(GameOverTest, ALostLevelShowsTheFailBannerNoStarsAndNoNext) {
    prepare(3, 5, 0, 0);
    // The 30 coins of the lost fight are passed in to show that the panel still reads 0.
    GameOver* over = show({0, 0, 30});
    EXPECT_EQ(effects("music/tipIn.ogg"), 1);
    EXPECT_EQ(effects("music/win.ogg"), 0);
    EXPECT_TRUE(profile()->getPause());
    EXPECT_TRUE(textureIs(over->getBanner(), "end/fail.png"));
    EXPECT_FALSE(over->getPanel()->isVisible());
    EXPECT_FALSE(static_cast<jb::MenuItem*>(over->getButtonMenu()->getChildByTag(GameOver::kTagNext))->isEnabled());

    // The two waits surround the moment the panel appears: 2.35 s is just before 2.4 s and 2.45 s
    // just after.
    run(2.35);
    EXPECT_FALSE(over->getPanel()->isVisible()) << "the banner takes 2.4 s";
    run(0.1);
    ASSERT_TRUE(over->getPanel()->isVisible());
    EXPECT_EQ(over->getSparkBatch(), nullptr);
    EXPECT_EQ(over->getCoinLabel()->getString(), "0");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(over->getPanel()->getChildByTag(GameOver::kFirstStarTag + i)->isVisible());
    step();
    EXPECT_EQ(over->getScoreLabel()->getString(), "0") << "a score of 0 stops on the first tick";
    // A score of 0 does not beat the stored 0, so there is no record to mark.
    EXPECT_EQ(over->getBadge(), nullptr);
}

TEST_F(GameOverTest, AFirstWinFliesItsStarsCountsUpShowsTheBadgeAndOpensTheCardFlip) {
    // No stars are stored for level 5, which makes this a first win; that is what brings the card
    // flip.
    prepare(5, 5, 0, 0);
    GameOver* over = show({2, 300, 44});
    EXPECT_EQ(effects("music/win.ogg"), 1);
    EXPECT_TRUE(textureIs(over->getBanner(), "end/success.png"));
    EXPECT_EQ(over->getCoinLabel()->getString(), "44");
    run(2.5);
    ASSERT_TRUE(over->getPanel()->isVisible());
    ASSERT_NE(over->getSparkBatch(), nullptr);
    EXPECT_EQ(over->getSparkBatch()->getChildrenCount(), 40u) << "20 sparks per star";
    EXPECT_TRUE(over->getPanel()->getChildByTag(GameOver::kFirstStarTag + 1)->isVisible());
    EXPECT_FALSE(over->getPanel()->getChildByTag(GameOver::kFirstStarTag + 2)->isVisible());
    CardLayer* card = nullptr;
    // The card layer is a direct child without a tag to look up, so it is found by its type.
    for (jb::Node* child : over->getChildren()) {
        if (auto* c = dynamic_cast<CardLayer*>(child)) card = c;
    }
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getZOrder(), 1000);

    // 300 counts up by 11 every 0.02 s: 28 steps to 308, then it settles on 300.
    std::vector<int> shown;
    // Ticks are 0.02 s apart and a frame is shorter, so reading the score after each frame also
    // catches the 308 that shows for just one tick. The 120 frames are a limit in case the count
    // does not end.
    for (int frame = 0; frame < 120 && over->isScheduled(&GameOver::countScore); ++frame) {
        step();
        shown.push_back(over->getShownScore());
    }
    EXPECT_EQ(over->getShownScore(), 300);
    EXPECT_EQ(over->getScoreLabel()->getString(), "300");
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 308) << "one tick may pass the target";
    EXPECT_NE(over->getBadge(), nullptr);
    // The first star must have finished its flight, so its place is compared with the scaled
    // target.
    const jb::Vec2 star = over->getPanel()->getChildByTag(GameOver::kFirstStarTag)->getPosition();
    EXPECT_NEAR(star.x, 310 * gScaleX, 0.01);
    EXPECT_NEAR(star.y, 370 * gScaleY, 0.01);
}

TEST_F(GameOverTest, TheGiftOpensOnlyOnAWinOfTheFirstLevelWhileItIsDue) {
    struct Case {
        int level, stars, firstGift;
        bool opens;
    };
    // Opening needs all three at once: level 0, at least one star and firstGift still 1. Each of
    // the other cases breaks one of them.
    const Case cases[] = {{0, 1, 1, true}, {0, 0, 1, false}, {0, 3, 0, false}, {1, 3, 1, false}};
    for (const Case& c : cases) {
        GameConfigData::purgeSharedGameConfigData();
        std::filesystem::remove(dir_ + "config.xml");
        profile()->setCurLevel(c.level);
        // A fresh profile has the gift due, so only the case that has already used it needs a
        // change.
        if (c.firstGift == 0) profile()->subFirstByIndex(1);
        GameOver* over = show({c.stars, 150, 10});
        run(2.5);
        jb::Node* gift = over->getChildByTag(GameOver::kTagGift);
        EXPECT_EQ(gift != nullptr, c.opens) << "level " << c.level << " stars " << c.stars;
        // The buttons are locked while the gift is open, so the player has to deal with the gift
        // first.
        EXPECT_EQ(over->getButtonMenu()->isEnabled(), !c.opens);
        // The profile and scene are used again by the next case, so this screen must not stay
        // behind.
        over->removeFromParent();
    }
}

TEST_F(GameOverTest, TakingTheGiftCreditsAndSavesItOnce) {
    profile()->setCurLevel(0);
    GameOver* over = show({1, 150, 10});
    // 2.5 s brings up the panel and the rest lets the gift slide in to its final height of 0.
    run(2.5 + 0.95);
    jb::Node* gift = over->getChildByTag(GameOver::kTagGift);
    ASSERT_NE(gift, nullptr);
    EXPECT_NEAR(gift->getPositionY(), 0, 0.01);
    // The card flip lies on top: close it first.
    for (jb::Node* child : std::vector<jb::Node*>(over->getChildren())) {
        if (dynamic_cast<CardLayer*>(child)) child->removeFromParent();
    }
    step();
    // Counting starts here, after the result itself was saved, so the one save expected belongs to
    // the gift.
    SaveCounter saves(dir_);
    const int diamonds = profile()->getDiamond();
    tap(menuOf(gift)->getChildByTag(GameOver::kTagGiftButton));
    EXPECT_EQ(profile()->getDiamond() - diamonds, 20);
    EXPECT_EQ(profile()->getDragonNum(), 1);
    EXPECT_EQ(profile()->getSwordNum(), 1);
    // Clearing the flag is what makes the gift a single one; the screen also has to drop the gift
    // node and unlock its buttons.
    EXPECT_EQ(profile()->getFirstData().firstGift, 0);
    EXPECT_EQ(saves.saves(), 1);
    EXPECT_EQ(over->getChildByTag(GameOver::kTagGift), nullptr);
    EXPECT_TRUE(over->getButtonMenu()->isEnabled());
}

TEST_F(GameOverTest, NextMovesToTheFollowingLevelButNotPastTheLast) {
    // Pairs of the level played and the level expected after next: 5 and 26 move on, 27 is the
    // last and stays.
    for (const auto& [level, after] : {std::pair{5, 6}, std::pair{26, 27}, std::pair{27, 27}}) {
        profile()->setCurLevel(level);
        profile()->setCurLevelStar(3);   // not a first win: no card flip
        GameOver* over = show({3, 999, 1});
        run(2.5);
        // Next must put the speed back to normal, or a slowed fight would carry over into the
        // following one.
        director()->getScheduler()->setTimeScale(0.5f);
        tap(over->getButtonMenu()->getChildByTag(GameOver::kTagNext));
        EXPECT_EQ(profile()->getCurLevel(), after) << level;
        EXPECT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
        over->removeFromParent();
    }
    EXPECT_EQ(effects("music/tipOut.ogg"), 3);
}

TEST_F(GameOverTest, SurvivalReadsTheSurvivalFightAndItsButtonsGoThere) {
    // A run that reached stage 5 with 640 points and 70 coins ends, on a scene of its own.
    const auto endRun = [this](GameOver** result) {
        // Each run gets a new scene, and scene_ is pointed at it so that the fixture's helpers
        // work on the scene now running.
        scene_ = jb::Scene::create();
        director()->replaceScene(scene_);
        step();
        SurvivalLayer* fight = SurvivalLayer::create();
        scene_->addChild(fight);
        step();
        fight->setLevelStart();
        // Seven cut pitayas earn the 70 coins checked below, 10 for each. The score is set
        // afterwards and replaces whatever the cuts added.
        for (int i = 0; i < 7; ++i) fight->fruitCut(16, jb::Vec2(240, 160), 0);
        fight->jumpToStage(5);
        fight->setScore(640);
        fight->gameOver();
        // gameOver() puts the result screen on the fight itself, so it is looked up among the
        // fight's children.
        for (jb::Node* child : fight->getChildren())
            if (auto* over = dynamic_cast<GameOver*>(child)) *result = over;
        return fight;
    };
    GameOver* over = nullptr;
    SurvivalLayer* fight = endRun(&over);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getResult().stars, 3);
    EXPECT_TRUE(textureIs(over->getBanner(), "end/runOver.png")) << "a run is over, not a level cleared";
    EXPECT_EQ(effects("music/win.ogg"), 1);
    EXPECT_EQ(profile()->getCoin(), 70);
    EXPECT_EQ(profile()->getSurvivalLevel(), 5);
    run(2.5 + 1.0);
    EXPECT_EQ(over->getShownScore(), 640);
    bool shaken = false;
    // The shake is short and its start depends on the score count, so each frame of one second is
    // checked rather than a single moment.
    for (int frame = 0; frame < 60 && !shaken; ++frame) {
        step();
        shaken = fight->getActionByTag(FightLayer::kShakeTag) != nullptr;
    }
    EXPECT_TRUE(shaken) << "the record badge shakes the survival fight";

    // Retry starts a fresh run; menu and next both leave for the start-up loading screen, which
    // opens the main menu.
    for (int tag : {GameOver::kTagRetry, GameOver::kTagMenu, GameOver::kTagNext}) {
        SCOPED_TRACE(testing::Message() << "tag " << tag);
        fight = endRun(&over);
        ASSERT_NE(over, nullptr);
        // Holding the old fight keeps its address from being used again, so the retry check can
        // tell a new fight from the old one by pointer.
        fight->retain();
        run(3.0);
        tap(over->getButtonMenu()->getChildByTag(tag));
        const jb::Scene* now = director()->getRunningScene();
        ASSERT_EQ(now->getChildren().size(), 1u);
        if (tag == GameOver::kTagRetry) {
            SurvivalLayer* again = SurvivalLayer::sharedSurvivalLayer();
            EXPECT_NE(again, fight);
            EXPECT_EQ(now->getChildren()[0], again);
        } else {
            // The shared pointer must be empty even though the old fight is still held here, so
            // clearing it cannot wait for the fight's destruction.
            EXPECT_EQ(SurvivalLayer::sharedSurvivalLayer(), nullptr);
            bool menu = false;
            // Loading takes many frames and ends in another scene, so the running scene is fetched
            // anew each time, for 10 s at most.
            for (int frame = 0; frame < 600 && !menu; ++frame) {
                step();
                for (const jb::Node* child : director()->getRunningScene()->getChildren())
                    menu = menu || dynamic_cast<const MainMenu*>(child) != nullptr;
            }
            EXPECT_TRUE(menu) << "the start-up loading screen goes on to the main menu";
        }
        // Gives back the hold taken above, once the comparison is done.
        fight->release();
    }
}
