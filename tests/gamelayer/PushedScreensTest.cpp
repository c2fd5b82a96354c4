#include "GameLayerTestSupport.h"

#include "Fight/AttackLayer.h"
#include "Survival/PauseLayer.h"

namespace {

template <class T>
T* childOf(jb::Node* parent) {
    for (jb::Node* child : parent->getChildren())
        if (T* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace

// A screen pushed over a slowed fight runs at normal speed (the boss warning lasts its 4.8 s,
// the pause screen answers at once), and the fight gets its own speed back when it closes.
TEST_F(GameLayerTest, PushedScreensRunAtNormalSpeedOverASlowedFight) {
    const struct {
        const char* name;
        int level;
        bool pitaya;   // otherwise freeze
        float scale;
        bool pause;    // the pause screen, closed by resume; otherwise the boss warning
    } cases[] = {
        {"boss warning during freeze", 3, false, 0.5f, false},
        {"boss warning during the pitaya", 2, true, 0.05f, false},
        {"pause during freeze", 3, false, 0.5f, true},
        {"pause during the pitaya", 2, true, 0.05f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director()->purge();
        director()->initHeadless();
        MapEventsNode::freeMapEventsNode();
        FightSetup setup;
        setup.level = c.level;
        GameLayer* fight = startFight(setup);
        if (c.pitaya) {
            fight->createPitaya();
            MonsterSprite* pitaya = fight->getSpriteManager()->getPitaya();
            ASSERT_NE(pitaya, nullptr);
            fight->getSpriteManager()->getMonsterWithTouchPos(pitaya->getPosition(), 0);
        } else {
            cut(fight, 14);   // freeze: half speed
            step(2);
        }
        ASSERT_FLOAT_EQ(timeScale(), c.scale);

        if (c.pause) fight->showPause();
        else fight->showBossAttack();
        step();
        EXPECT_FLOAT_EQ(timeScale(), 1);
        if (c.pause) {
            PauseLayer* pause = childOf<PauseLayer>(director()->getRunningScene());
            ASSERT_NE(pause, nullptr);
            run(1);
            pause->menuCall(pause->getMenu()->getChildByTag(PauseLayer::kTagResume));
        } else {
            ASSERT_NE(childOf<AttackLayer>(director()->getRunningScene()), nullptr);
            run(4.7);
            EXPECT_EQ(director()->sceneStackSize(), 2u);
            EXPECT_FLOAT_EQ(timeScale(), 1);
            run(0.2);
        }
        step();
        EXPECT_EQ(director()->sceneStackSize(), 1u);
        EXPECT_FLOAT_EQ(timeScale(), c.scale);
        EXPECT_EQ(c.pitaya ? fight->isPitayaActive() : fight->isFreezeActive(), true);
    }
}

// Two screens in a row over freeze (the guide boss's warning, then its tip) give the fight
// its half speed back after the second, not the first screen's normal speed.
TEST_F(GameLayerTest, ScreensInARowKeepTheFightsOwnSpeed) {
    GameLayer* fight = startFight();
    cut(fight, 14);   // freeze: half speed
    step(2);
    ASSERT_FLOAT_EQ(timeScale(), 0.5f);
    fight->showBossAttack();
    fight->showPause();
    step();
    EXPECT_FLOAT_EQ(timeScale(), 1);
    director()->popScene();
    step();
    EXPECT_FLOAT_EQ(timeScale(), 1);   // the warning is still up
    profile()->setPause(false);
    director()->popScene();
    step();
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
}
