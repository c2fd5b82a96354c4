#include "GameLayerTestSupport.h"


#include "Survival/GameOver.h"
#include "Survival/TipLayer.h"
#include "Fight/AttackLayer.h"
#include "scene/Sprite.h"

namespace {

const jb::Vec2 kCentre(240, 160);
const jb::Vec2 kFar(-1000, -1000);

template <class T>
T* childOf(jb::Node* parent) {
    for (jb::Node* child : parent->getChildren())
        if (T* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace

TEST_F(GameLayerTest, FreezeStopsTheClockAndHalvesTheTimeScale) {
    GameLayer* fight = startFight();
    run(0.5);
    cut(fight, 14);
    EXPECT_FLOAT_EQ(fight->getFreezeTime(), 5);
    step(2);
    EXPECT_TRUE(fight->isFreezeActive());
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    const float frozen = fight->getLevelTime();
    runFast(9.5);   // 4.75 s of fight time
    EXPECT_TRUE(fight->isFreezeActive());
    EXPECT_FLOAT_EQ(fight->getLevelTime(), frozen);
    runFast(0.6);
    EXPECT_FALSE(fight->isFreezeActive());
    EXPECT_FLOAT_EQ(timeScale(), 1);
    run(1);
    EXPECT_NEAR(frozen - fight->getLevelTime(), 1, 0.1);
}

TEST_F(GameLayerTest, DoubleScoreGrowsApartAndIsBankedWhenItEnds) {
    GameLayer* fight = startFight();
    cut(fight, 15);   // 1 point, then 8 s of double score
    step(2);
    EXPECT_TRUE(fight->isDoubleActive());
    const int score = fight->getCurScore();
    for (int i = 0; i < 3; ++i) {
        cut(fight, 12);   // 10 points, doubled
        run(1);           // each cut alone
    }
    EXPECT_EQ(fight->getCurScore(), score);
    EXPECT_EQ(fight->getDoubleScore(), 60);
    runFast(5.5);
    EXPECT_FALSE(fight->isDoubleActive());
    EXPECT_EQ(fight->getDoubleScore(), 0);
    EXPECT_EQ(fight->getCurScore(), score + 60);
}

// A level that ends while double score runs counts the double points once, also after the
// result screen is up (it keeps reading the score).
TEST_F(GameLayerTest, DoubleScoreAtTheEndCountsOnce) {
    GameLayer* fight = startFight();
    cut(fight, 15);
    step(2);
    cut(fight, 12);
    run(1);
    ASSERT_EQ(fight->getCurScore(), 1);
    ASSERT_EQ(fight->getDoubleScore(), 20);
    fight->gameOverDelay();
    EXPECT_EQ(fight->getCurScore(), (1 + 20) * 102 / 100);
    run(2);
    EXPECT_EQ(fight->getCurScore(), 21);
    EXPECT_FALSE(fight->isDoubleActive());
}

TEST_F(GameLayerTest, EnergyFullStartsCrazyModeWithExtraFruit) {
    GameLayer* fight = startFight();
    for (int i = 0; i < 100; ++i) {
        cut(fight, 0);
        fight->clearPatch();
    }
    EXPECT_EQ(fight->getEnergy(), 100);
    step(2);
    EXPECT_EQ(fight->getEnergy(), 0);
    EXPECT_EQ(fight->getEnergyGoal(), 200);
    EXPECT_FLOAT_EQ(fight->getCrazyTime(), 5);
    step(2);
    EXPECT_TRUE(fight->isCrazyActive());
    EXPECT_EQ(played(EFFECT_CRAZY), 1);
    auto* dragon = dynamic_cast<jb::MenuItem*>(fight->getItemMenu()->getChildByTag(GameLayer::kTagDragon));
    EXPECT_FALSE(dragon->isEnabled());
    run(1.05);   // a fruit every 1/6 s
    EXPECT_GE(fight->getSpriteManager()->fruitNumber(), 6);
    runFast(4.5);
    EXPECT_FALSE(fight->isCrazyActive());
    EXPECT_TRUE(dragon->isEnabled());
}

// Level 2: 15 hits on the pitaya while the combo count is 5.
TEST_F(GameLayerTest, PitayaPaysSixtyFivePointsAndFiftyCoins) {
    FightSetup setup;
    setup.level = 2;
    GameLayer* fight = startFight(setup);
    EXPECT_TRUE(fight->isPitayaPending());
    fight->createPitaya();
    MySpriteManager* monsters = fight->getSpriteManager();
    MonsterSprite* pitaya = monsters->getPitaya();
    ASSERT_NE(pitaya, nullptr);
    for (int i = 0; i < 5; ++i) fight->coutCombo(kCentre);
    const int score = fight->getCurScore(), coins = fight->getCurCoin();

    for (int hit = 1; hit <= 15; ++hit) {
        monsters->getMonsterWithTouchPos(pitaya->getPosition(), 0.5f);
        monsters->MonsterOutOfTouchPos(kFar);
        EXPECT_EQ(fight->getPitayaHits(), hit);
    }
    EXPECT_TRUE(fight->isPitayaActive());
    EXPECT_FLOAT_EQ(timeScale(), 0.05f);
    EXPECT_TRUE(MapEventsNode::sharedMapEventsNode()->getPauseState());
    EXPECT_EQ(fight->getCurScore(), score);

    runFast(5.9);   // 0.3 s of fight time at scale 0.05
    EXPECT_TRUE(fight->isPitayaActive());
    runFast(0.2);
    EXPECT_FALSE(fight->isPitayaActive());
    EXPECT_EQ(monsters->getPitaya(), nullptr);
    EXPECT_EQ(fight->getCurScore() - score, 2 * 15 + 15 + 20);
    EXPECT_EQ(fight->getCurCoin() - coins, 50);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FALSE(MapEventsNode::sharedMapEventsNode()->getPauseState());
}

TEST_F(GameLayerTest, PitayaEndRestoresFullSpeedUnderFreeze) {
    FightSetup setup;
    setup.level = 2;
    GameLayer* fight = startFight(setup);
    cut(fight, 14);
    step(2);
    ASSERT_FLOAT_EQ(timeScale(), 0.5f);
    fight->createPitaya();
    MonsterSprite* pitaya = fight->getSpriteManager()->getPitaya();
    fight->getSpriteManager()->getMonsterWithTouchPos(pitaya->getPosition(), 0);
    EXPECT_FLOAT_EQ(timeScale(), 0.05f);
    fight->pitayaEnd(0);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_TRUE(fight->isFreezeActive());
}

// Every fifth hit on a boss, counted across fights, shakes the screen and zooms the scene.
TEST_F(GameLayerTest, EveryFifthBossHitShakesAndZooms) {
    GameLayer* fight = startFight();
    MonsterSprite* boss = placeMonster(fight, 18, kCentre);
    const int firstShake = 5 - GameLayer::getBossHurtCount();
    jb::Scene* scene = director()->getRunningScene();
    for (int hit = 1; hit <= 10; ++hit) {
        SCOPED_TRACE(testing::Message() << "hit " << hit);
        boss->setCanHurt(true);
        fight->getSpriteManager()->getMonsterWithTouchPos(boss->getPosition(), 0);
        const bool shakes = hit == firstShake || hit == firstShake + 5;
        EXPECT_EQ(fight->getActionByTag(GameLayer::kShakeTag) != nullptr, shakes);
        EXPECT_EQ(scene->numberOfRunningActions() > 0, shakes);
        run(1.1);
        EXPECT_EQ(fight->getPosition(), jb::Vec2(0, 0));
        EXPECT_FLOAT_EQ(scene->getScale(), 1);
    }
    EXPECT_EQ(boss->getHp(), 30 - 10);
}

// A boss event: the warning screen for 4.8 s, then three bombs at once and every 5 s.
TEST_F(GameLayerTest, BossArrivesWithWarningAndBombVolleys) {
    GameLayer* fight = startFight({}, {launchEvent(0, 17, 400, 240, 0, 300), launchEvent(99999, 0)});
    step(3);
    EXPECT_TRUE(fight->isBossPresent());
    EXPECT_EQ(director()->sceneStackSize(), 2u);
    EXPECT_NE(childOf<AttackLayer>(director()->getRunningScene()), nullptr);
    EXPECT_TRUE(profile()->getPause());
    run(4.7);
    EXPECT_EQ(director()->sceneStackSize(), 2u);
    EXPECT_FLOAT_EQ(fight->getBossBombTime(), 0);   // the fight stood still meanwhile
    run(0.2);
    EXPECT_EQ(director()->sceneStackSize(), 1u);
    EXPECT_FALSE(profile()->getPause());

    // Each volley: three bombs launched from below the screen (y < 0), newest last in the list.
    MySpriteManager* monsters = fight->getSpriteManager();
    for (int volley = 0; volley < 2; ++volley) {
        SCOPED_TRACE(testing::Message() << "volley " << volley);
        for (float timer = 10; fight->getBossBombTime() <= timer; step()) timer = fight->getBossBombTime();
        const auto& list = monsters->getMonsterSpriteList();
        ASSERT_GE(list.size(), 4u);
        for (size_t i = list.size() - 3; i < list.size(); ++i) {
            EXPECT_TRUE(list[i]->isBomb());
            EXPECT_LT(list[i]->getPositionY(), 0);
        }
        EXPECT_EQ(list.front()->getMonsterId(), 17);
        EXPECT_FLOAT_EQ(fight->getBossBombTime(), 5);
    }

    // Cutting the boss ends the boss fight: 50 points, 50 coins, no more volleys.
    const int score = fight->getCurScore();
    cut(fight, 17, true);
    EXPECT_FALSE(fight->isBossPresent());
    EXPECT_EQ(fight->getCurScore() - score, 50);
}

// Level 0 without a star: at 4.5 s left the guide boss arrives, its sword tip follows, and
// closing the tip gives 5 s of sword and a boss that can be hurt.
TEST_F(GameLayerTest, GuideBossLeadsToTheSwordTip) {
    FightSetup setup;
    setup.level = 0;
    GameLayer* fight = startFight(setup);
    EXPECT_TRUE(fight->isGuidePending());
    runFast(25.3);
    EXPECT_TRUE(fight->isGuidePending());
    for (int i = 0; i < 60 && fight->isGuidePending(); ++i) step();
    EXPECT_NEAR(fight->getLevelTime(), 4.55, 0.06);
    EXPECT_TRUE(fight->isBossPresent());
    EXPECT_EQ(profile()->getTipId(), 20);
    EXPECT_EQ(logged("\"eventId\":\"5\",\"appId\""), 1);
    EXPECT_NE(childOf<AttackLayer>(director()->getRunningScene()), nullptr);
    MonsterSprite* boss = nullptr;
    for (MonsterSprite* m : fight->getSpriteManager()->getMonsterSpriteList())
        if (m->getMonsterId() == 17) boss = m;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getHp(), 5);

    run(5);   // the warning closes; 0.1 s later the tip opens
    EXPECT_NE(childOf<TipLayer>(director()->getRunningScene()), nullptr);
    // The player presses the sword button on the tip: it sets pause action 4 and pops.
    boss->setCanHurt(false);
    fight->setPauseAction(GameLayer::kActionBossSword);
    profile()->setPause(false);
    director()->popScene();
    step(5);
    EXPECT_TRUE(fight->isSwordActive());
    EXPECT_TRUE(boss->canHurt());
    EXPECT_EQ(fight->getPauseAction(), GameLayer::kActionPlay);
}

// During sword mode a boss that can be hurt loses 2 hit points every 1/3 s.
TEST_F(GameLayerTest, SwordModeWearsBossesDown) {
    profile()->setSwordNum(1);
    GameLayer* fight = startFight();
    MonsterSprite* boss = placeMonster(fight, 20, kCentre + jb::Vec2(0, 100));
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagSword));
    step(2);
    ASSERT_TRUE(fight->isSwordActive());
    auto* sword = dynamic_cast<jb::MenuItem*>(fight->getItemMenu()->getChildByTag(GameLayer::kTagSword));
    EXPECT_FALSE(sword->isEnabled());
    const struct {
        bool rearm;
        int hp;
    } ticks[] = {{true, 58}, {true, 56}, {false, 56}, {true, 54}};
    for (const auto& tick : ticks) {
        boss->setCanHurt(tick.rearm);
        for (int hp = boss->getHp(), i = 0; i < 30 && boss->getHp() == hp; ++i) step();
        step(2);
        EXPECT_EQ(boss->getHp(), tick.hp);
    }
    EXPECT_GT(fight->getCurScore(), 0);   // pulled fruits blew up at the centre
    runFast(4);
    EXPECT_FALSE(fight->isSwordActive());
    EXPECT_TRUE(sword->isEnabled());
}

// Weapon 1 bats the first bomb away; the second one explodes.
TEST_F(GameLayerTest, FlickedBombScoresNothing) {
    FightSetup setup;
    setup.weapon = 1;
    GameLayer* fight = startFight(setup);
    for (int i = 0; i < 3; ++i) cut(fight, 12, true);
    MySpriteManager* monsters = fight->getSpriteManager();
    MonsterSprite* first = placeMonster(fight, 22, kCentre);
    monsters->getMonsterWithTouchPos(kCentre, 0.2f);
    EXPECT_EQ(monsters->fruitNumber(), 0);
    EXPECT_EQ(fight->getFlickCount(), 0);
    EXPECT_EQ(fight->getCurScore(), 30);
    (void)first;
    placeMonster(fight, 22, kCentre);
    monsters->getMonsterWithTouchPos(kCentre, 0.2f);
    EXPECT_EQ(fight->getCurScore(), 10);
}

TEST_F(GameLayerTest, CutAndLaunchSounds) {
    const struct {
        int id;
        EFFECT_NAME effect;   // EFFECT_COUNT: none
    } cuts[] = {{0, EFFECT_BOLUO},  {1, EFFECT_BANANA},    {13, EFFECT_BANANA},   {14, EFFECT_BANANA},
                {15, EFFECT_BANANA}, {2, EFFECT_ORANGE},   {7, EFFECT_APPLE},     {9, EFFECT_CAOMEI},
                {10, EFFECT_FRUIT0}, {21, EFFECT_BOMB_CUT}, {23, EFFECT_BOMB_CUT}, {3, EFFECT_FRUIT1},
                {12, EFFECT_FRUIT1}, {16, EFFECT_FRUIT1},  {17, EFFECT_COUNT},    {20, EFFECT_COUNT},
                {24, EFFECT_COUNT}};
    GameLayer* fight = startFight();
    for (const auto& c : cuts) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        jb::AudioEngine::instance().resetCounters();
        fight->showMusic(c.id);
        int total = 0;
        for (const auto& [path, n] : jb::AudioEngine::instance().effectCounts()) total += n;
        EXPECT_EQ(total, c.effect == EFFECT_COUNT ? 0 : 1);
        if (c.effect != EFFECT_COUNT) EXPECT_EQ(played(c.effect), 1);
    }

    // Launch sounds: at most one each 0.3 s, except the freeze fruit's.
    const struct {
        int framesBefore;
        int id;
        EFFECT_NAME effect;
    } launches[] = {{30, 0, EFFECT_FRUIT_IN}, {0, 21, EFFECT_COUNT},  {0, 14, EFFECT_ICE_IN},
                    {12, 0, EFFECT_COUNT},    {9, 21, EFFECT_BOMB_IN}, {30, 17, EFFECT_COUNT},
                    {6, 0, EFFECT_COUNT},     {18, 3, EFFECT_FRUIT_IN}};
    for (const auto& l : launches) {
        SCOPED_TRACE(testing::Message() << "launch of " << l.id);
        step(l.framesBefore);
        jb::AudioEngine::instance().resetCounters();
        fight->playFruitMusic(l.id);
        int total = 0;
        for (const auto& [path, n] : jb::AudioEngine::instance().effectCounts()) total += n;
        EXPECT_EQ(total, l.effect == EFFECT_COUNT ? 0 : 1);
        if (l.effect != EFFECT_COUNT) EXPECT_EQ(played(l.effect), 1);
    }
}

// Crowded screens show few splashes: with n > 2 monsters alive, 2 cuts in n show juice.
TEST_F(GameLayerTest, CrowdedScreensShowFewSplashes) {
    GameLayer* fight = startFight(idleFight());
    fight->setLevelStart();
    const struct {
        int alive;
        int low, high;   // of 500 cuts
    } cases[] = {{2, 500, 500}, {10, 60, 140}, {4, 200, 300}};
    int placed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alive << " alive");
        fight->clearAll();
        for (placed = 0; placed < c.alive; ++placed) placeMonster(fight, 0, {-100.f * placed, 0});
        int shown = 0;
        for (int i = 0; i < 500; ++i) {
            fight->showJuice(0, kCentre, 0);
            shown += fight->getEffectCount() > 0;
            fight->clearPatch();
        }
        EXPECT_GE(shown, c.low);
        EXPECT_LE(shown, c.high);
    }
}

// The end of the level switches every running mode off at once: nothing goes on under the
// result screen (no crazy fruit, no half speed).
TEST_F(GameLayerTest, TheEndSwitchesTheModesOff) {
    profile()->setSwordNum(1);
    GameLayer* fight = startFight();
    cut(fight, 13);
    cut(fight, 14);
    cut(fight, 15);
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagSword));
    step(3);
    ASSERT_TRUE(fight->isCrazyActive() && fight->isFreezeActive() && fight->isDoubleActive() && fight->isSwordActive());
    cut(fight, 23);
    EXPECT_TRUE(fight->isEnded());
    EXPECT_FALSE(fight->isCrazyActive() || fight->isFreezeActive() || fight->isDoubleActive() || fight->isSwordActive());
    EXPECT_FLOAT_EQ(timeScale(), 1);
    const int alive = fight->getSpriteManager()->fruitNumber();
    run(1);
    EXPECT_LE(fight->getSpriteManager()->fruitNumber(), alive);
    EXPECT_EQ(fight->getCurScore(), 0);
}

// A second crazy mode shows its stars again; the sword blades' turns end with the mode.
TEST_F(GameLayerTest, ModeVisualsComeBackAndWindDown) {
    profile()->setSwordNum(1);
    GameLayer* fight = startFight();
    for (int round = 0; round < 2; ++round) {
        cut(fight, 13);
        step(3);
        EXPECT_TRUE(fight->getCrazyNode()->isVisible());
        EXPECT_NE(fight->getCrazyNode()->getChildByTag(98), nullptr);
        runFast(5.2);
        EXPECT_FALSE(fight->getCrazyNode()->isVisible());
    }
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagSword));
    run(1);
    jb::Node* blade = fight->getSwordNode()->getChildByTag(100);
    EXPECT_GT(blade->numberOfRunningActions(), 10u);   // one more turn every 0.025 s
    runFast(4.5);
    EXPECT_FALSE(fight->isSwordActive());
    EXPECT_EQ(blade->numberOfRunningActions(), 0u);
}

// The sword's star batch has a tag of its own: every whirl, the first included, sends stars
// along their curves, the batch itself never turns, and the blades spin faster and faster.
TEST_F(GameLayerTest, SwordStarsFlyInAndBladesSpeedUp) {
    profile()->setSwordNum(1);
    GameLayer* fight = startFight();
    fight->useItem(fight->getItemMenu()->getChildByTag(GameLayer::kTagSword));
    jb::Node* sword = fight->getSwordNode();
    for (int i = 0; i < 10 && !sword->isVisible(); ++i) step();   // up to the first whirl
    ASSERT_TRUE(fight->isSwordActive());
    auto* stars = dynamic_cast<jb::SpriteBatchNode*>(sword->getChildByTag(97));
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getChildrenCount(), 8u);
    jb::Node* blades[3] = {sword->getChildByTag(100), sword->getChildByTag(99), sword->getChildByTag(98)};
    for (jb::Node* blade : blades) ASSERT_EQ(dynamic_cast<jb::SpriteBatchNode*>(blade), nullptr);

    auto turnPerFrame = [&](jb::Node* blade) {
        const float before = blade->getRotation();
        step();
        return blade->getRotation() - before;
    };
    const float early[3] = {turnPerFrame(blades[0]), turnPerFrame(blades[1]), turnPerFrame(blades[2])};
    run(1);
    const float later[3] = {turnPerFrame(blades[0]), turnPerFrame(blades[1]), turnPerFrame(blades[2])};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "blade " << i);
        const float sign = i == 1 ? -1.f : 1.f;   // the middle blade turns anticlockwise
        EXPECT_GT(sign * early[i], 0);
        EXPECT_GT(sign * later[i], 10 * sign * early[i]);
    }
    EXPECT_EQ(stars->getRotation(), 0);
    EXPECT_EQ(stars->numberOfRunningActions(), 0u);
    EXPECT_GT(stars->getChildrenCount(), 8u);
}

// A level that ends while the pitaya is being cut (its clock runs out, or the deadly bomb is
// cut) leaves slow motion at once and counts the pitaya's reward before the result: the
// result screen counts up to the score that was saved, and nothing is added later.
TEST_F(GameLayerTest, LevelEndingDuringThePitayaCountsItsRewardFirst) {
    const struct {
        const char* name;
        bool deadlyBomb;
    } cases[] = {{"the clock runs out", false}, {"the deadly bomb is cut", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director()->purge();
        director()->initHeadless();
        MapEventsNode::freeMapEventsNode();
        resetProfile();
        FightSetup setup;
        setup.level = 2;
        GameLayer* fight = startFight(setup);
        runFast(29.8);   // 0.2 s left: less than the pitaya's slow motion
        ASSERT_FALSE(fight->isEnded());
        for (int i = 0; i < 12; ++i) cut(fight, 12, true);   // enough for a star
        fight->createPitaya();
        MySpriteManager* monsters = fight->getSpriteManager();
        MonsterSprite* pitaya = monsters->getPitaya();
        ASSERT_NE(pitaya, nullptr);
        for (int hit = 0; hit < 12; ++hit) {
            monsters->getMonsterWithTouchPos(pitaya->getPosition(), 0.5f);
            monsters->MonsterOutOfTouchPos(kFar);
        }
        ASSERT_TRUE(fight->isPitayaActive());
        const int before = fight->getCurScore();
        if (c.deadlyBomb) cut(fight, 23);
        for (int frame = 0; frame < 600 && !fight->isEnded(); ++frame) step();
        ASSERT_TRUE(fight->isEnded());
        EXPECT_FALSE(fight->isPitayaActive());
        EXPECT_FLOAT_EQ(timeScale(), 1);
        EXPECT_EQ(monsters->getPitaya(), nullptr);
        const int final = fight->getCurScore();
        if (c.deadlyBomb) EXPECT_EQ(final, 0);
        else EXPECT_GE(final, (before + 2 * 12) * 102 / 100);

        GameOver* result = childOf<GameOver>(fight);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getResult().score, final);
        run(8);   // the banner, the reveal and the count-up, long past the pitaya's 6 s
        EXPECT_EQ(fight->getCurScore(), final);
        EXPECT_EQ(result->getShownScore(), final);
        EXPECT_EQ(profile()->getCurLevelScore(), c.deadlyBomb ? 0 : final);
    }
}

// A freeze that starts again while its tip is still flying out sends the tip back down by its
// 100 units from wherever it is: it comes to rest where a first freeze puts it, and goes back
// above the screen when the freeze is over.
TEST_F(GameLayerTest, AModeTipRestartedInItsFlyOutComesToRestInPlace) {
    GameLayer* fight = startFight();
    jb::Sprite* tip = fight->getFreezeTip();
    const jb::Vec2 above = tip->getPosition();
    const jb::Vec2 shown = above + jb::Vec2(0, -100 * gScaleY);
    cut(fight, 14);
    run(1.5);
    ASSERT_TRUE(fight->isFreezeActive());
    EXPECT_NEAR(tip->getPositionY(), shown.y, 1e-3);
    for (int i = 0; i < 1200 && fight->isFreezeActive(); ++i) step();
    ASSERT_FALSE(fight->isFreezeActive());
    run(0.25);   // half-way out
    EXPECT_GT(tip->getPositionY(), shown.y + 10);
    EXPECT_LT(tip->getPositionY(), above.y - 10);
    cut(fight, 14);
    run(2);
    ASSERT_TRUE(fight->isFreezeActive());
    EXPECT_NEAR(tip->getPositionX(), shown.x, 1e-3);
    EXPECT_NEAR(tip->getPositionY(), shown.y, 1e-3);
    for (int i = 0; i < 1200 && fight->isFreezeActive(); ++i) step();
    run(1);
    EXPECT_NEAR(tip->getPositionY(), above.y, 1e-3);
}

// Modes that run together (the dragon starts crazy mode and freeze at once) show every banner,
// whole and apart; a banner that comes later takes the first row a finished one left.
TEST_F(GameLayerTest, BannersOfModesRunningTogetherStayApart) {
    GameLayer* fight = startFight();
    const float top = jb::Director::getInstance()->getWinSize().height;
    auto box = [](const jb::Sprite* tip) { return tip->nodeToWorldTransform().boundsOf(tip->getContentSize()); };
    cut(fight, 14);
    cut(fight, 13);
    cut(fight, 15);
    run(1.5);
    ASSERT_TRUE(fight->isFreezeActive() && fight->isCrazyActive() && fight->isDoubleActive());
    const jb::Sprite* tips[] = {fight->getFreezeTip(), fight->getCrazyTip(), fight->getDoubleTip()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(box(tips[i]).maxY(), top) << i;
        for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(box(tips[i]).intersects(box(tips[j]))) << i << " and " << j;
    }
    const float freezeRow = tips[0]->getPositionY();
    for (int i = 0; i < 2400 && (fight->isFreezeActive() || fight->isCrazyActive()); ++i) step();
    ASSERT_TRUE(fight->isDoubleActive());
    cut(fight, 13);
    run(1.5);
    ASSERT_TRUE(fight->isCrazyActive());
    EXPECT_NEAR(tips[1]->getPositionY(), freezeRow, 1e-3);
    EXPECT_FALSE(box(tips[1]).intersects(box(tips[2])));
}
