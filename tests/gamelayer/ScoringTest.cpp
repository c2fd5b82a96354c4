#include "GameLayerTestSupport.h"

namespace {

constexpr int kFruit = 0;         // 1 point, 1 coin
constexpr int kTenPoints = 12;    // 10 points, 1 coin

}  // namespace

// Cuts at a steady pace with the fight's update running: what the combos add.
TEST_F(GameLayerTest, CombosOfQuickCuts) {
    struct Case {
        int cuts;
        int framesBetween;
        int scoreAfterTenth;   // -1: fewer than 10 cuts
        int finalScore;
    };
    const Case cases[] = {
        {12, 6, 20, 22},    // the 10th cut closes a combo of 10 (10 points); the last 2 make none
        {10, 6, 20, 20},
        {3, 6, -1, 6},      // a combo of 3 is worth 3 when it closes
        {2, 6, -1, 2},      // 2 cuts are no combo
        {3, 40, -1, 3},     // 0.67 s apart: each cut alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cuts << " cuts " << c.framesBetween << " frames apart");
        GameLayer* fight = startFight();
        for (int i = 1; i <= c.cuts; ++i) {
            cut(fight, kFruit);
            if (i == 10) EXPECT_EQ(fight->getCurScore(), c.scoreAfterTenth);
            step(c.framesBetween);
        }
        run(1);
        EXPECT_EQ(fight->getCurScore(), c.finalScore);
        EXPECT_EQ(fight->getComboCount(), 0);
        director()->purge();
        director()->initHeadless();
    }
}

// The streak count rises with every combo of 3 cuts; odd counts from 3 on add a bonus.
TEST_F(GameLayerTest, StreakBonusesGrowToFifty) {
    const int bonus[20] = {0, 0, 0, 15, 0, 20, 0, 25, 0, 30, 0, 35, 0, 40, 0, 45, 0, 50, 0, 50};
    GameLayer* fight = startFight(idleFight());
    for (int streak = 1; streak <= 19; ++streak) {
        SCOPED_TRACE(testing::Message() << "streak " << streak);
        const int before = fight->getCurScore();
        for (int i = 0; i < 3; ++i) fight->coutCombo({240, 160});
        EXPECT_EQ(fight->getStreakCount(), streak);
        EXPECT_EQ(fight->getCurScore() - before, bonus[streak]);
        closeCombo(fight);
        EXPECT_EQ(fight->getCurScore() - before, bonus[streak] + 3);
    }
    // 10 s without a counted cut forget the streak.
    fight->comboTimeUpdate(10.5f);
    fight->comboTimeUpdate(0.01f);
    EXPECT_EQ(fight->getStreakCount(), 0);
}

// Bombs after 30 points (and, where asked, 40 double points banked by the bomb).
TEST_F(GameLayerTest, BombsTakeTimeOrPointsOrTheLevel) {
    struct Case {
        const char* name;
        int weapon;
        bool doubling;
        std::vector<int> bombs;
        int score;
        float timeLost;
        bool ended;
        int flickLeft;
    };
    const Case cases[] = {
        {"time bomb", 0, false, {21}, 30, 5, false, 0},
        {"score bomb", 0, false, {22}, 10, 0, false, 0},
        {"score bomb twice stops at 0", 0, false, {22, 22}, 0, 0, false, 0},
        {"score bomb during double score banks first", 0, true, {22}, 30 + 1 + 40 - 20, 0, false, 0},
        {"deadly bomb", 0, false, {23}, 0, 0, true, 0},
        {"deadly bomb during double score", 0, true, {23}, 0, 0, true, 0},
        {"weapon 1 defuses the first bomb", 1, false, {22}, 31, 0, false, 0},
        {"weapon 1 defuses only one", 1, false, {22, 22}, 11, 0, false, 0},
        {"weapon 4 defuses every bomb", 4, false, {23, 21, 22}, 33, 0, false, 9999999 - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* fight = startFight(idleFight(c.weapon));
        for (int i = 0; i < 3; ++i) cut(fight, kTenPoints, true);
        if (c.doubling) {
            cut(fight, 15, true);
            EXPECT_GT(fight->getDoubleTime(), 0);
            cut(fight, kTenPoints, true);
            cut(fight, kTenPoints, true);
            EXPECT_EQ(fight->getCurScore(), 31);
            EXPECT_EQ(fight->getDoubleScore(), 40);
        }
        const float time = fight->getLevelTime();
        for (int bomb : c.bombs) cut(fight, bomb, true);
        EXPECT_EQ(fight->getCurScore(), c.score);
        EXPECT_FLOAT_EQ(time - fight->getLevelTime(), c.timeLost);
        EXPECT_EQ(fight->isEnded(), c.ended);
        EXPECT_EQ(fight->isBombDeath(), c.ended);
        if (c.ended) EXPECT_EQ(fight->getCurStar(), 0);
        EXPECT_EQ(fight->getDoubleScore(), 0);
        EXPECT_EQ(fight->getFlickCount(), c.flickLeft);
        if (c.doubling && !c.ended) EXPECT_LT(fight->getDoubleTime(), 0);
        director()->purge();
        director()->initHeadless();
    }
}

// The end of a level on level 3 (stars at 130, 350 and 400): hero bonus on the score, weapon
// bonus on the coins, both truncated.
TEST_F(GameLayerTest, HeroAndWeaponBonusesAreTruncated) {
    struct Case {
        int heroLevel;
        int weaponLevel;
        int cuts;   // of 10 points and 1 coin each
        int score;
        int coins;
        int stars;
    };
    const Case cases[] = {
        {1, 1, 10, 102, 10, 0},     // 100 * 1.02; 10 * 1.02 = 10.2
        {9, 10, 10, 118, 12, 0},    // 100 * 1.18 exactly; 10 * 1.2
        {10, 1, 11, 132, 11, 1},    // 110 * 1.2; 11.22
        {0, 0, 35, 350, 35, 2},
        {1, 4, 35, 357, 37, 2},     // 35 * 1.08 = 37.8
        {20, 25, 30, 420, 45, 3},   // 300 * 1.4; 30 * 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero level " << c.heroLevel << ", weapon level " << c.weaponLevel);
        resetProfile();
        // A fresh profile has hero 0 and weapon 0 at level 1, the others at level 0.
        FightSetup setup = idleFight(c.weaponLevel == 0 ? 2 : 0);
        setup.hero = c.heroLevel == 0 ? 1 : 0;
        setup.heroLevel = c.heroLevel;
        setup.weaponLevel = c.weaponLevel;
        GameLayer* fight = startFight(setup);
        for (int i = 0; i < c.cuts; ++i) cut(fight, kTenPoints, true);
        fight->gameOverDelay();
        EXPECT_TRUE(fight->isEnded());
        EXPECT_EQ(fight->getCurScore(), c.score);
        EXPECT_EQ(fight->getCurCoin(), c.coins);
        EXPECT_EQ(fight->getCurStar(), c.stars);
        const auto report = jb::Report::instance().collect();
        ASSERT_TRUE(report.contains("fight"));
        EXPECT_EQ(report["fight"]["kind"], "level");
        EXPECT_EQ(report["fight"]["score"], c.score);
        EXPECT_EQ(report["fight"]["coins"], c.coins);
        EXPECT_EQ(report["fight"]["stars"], c.stars);
        director()->purge();
        director()->initHeadless();
    }
}

// The level ends when the clock runs out, or earlier once every event has been launched and
// nothing is left on screen; the result screen opens once.
TEST_F(GameLayerTest, LevelEndsByTimeOrWhenEverythingIsDealtWith) {
    {
        SCOPED_TRACE("time up");
        GameLayer* fight = startFight();
        runFast(29.9);
        EXPECT_FALSE(fight->isEnded());
        runFast(0.2);
        EXPECT_TRUE(fight->isEnded());
        int results = 0;
        for (jb::Node* child : fight->getChildren()) results += child->className() == "GameOver";
        EXPECT_EQ(results, 1);
        EXPECT_TRUE(MapEventsNode::sharedMapEventsNode()->getPauseState());
        EXPECT_FALSE(fight->getItemMenu()->isEnabled());
    }
    director()->purge();
    director()->initHeadless();
    resetProfile();
    {
        SCOPED_TRACE("all events out");
        GameLayer* fight = startFight({}, {launchEvent(0, kTenPoints, 400, 100, 90, 1000)});
        step(2);
        MySpriteManager* monsters = fight->getSpriteManager();
        ASSERT_EQ(monsters->fruitNumber(), 1);
        EXPECT_EQ(played(EFFECT_FRUIT_IN), 0);   // the first 0.3 s launch silently
        step(2);
        EXPECT_FALSE(fight->isEnded());
        monsters->getMonsterWithTouchPos(monsters->getMonsterSpriteList().front()->getPosition(), 0);
        EXPECT_EQ(fight->getCurScore(), 10);
        step(2);
        EXPECT_TRUE(fight->isEnded());
        EXPECT_GT(fight->getLevelTime(), 29);
        EXPECT_EQ(fight->getCurScore(), 10 * 102 / 100);
    }
}
