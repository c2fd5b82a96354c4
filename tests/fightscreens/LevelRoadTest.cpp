/*
 * Plays the real level fight together with the screens around it and checks that control passes
 * between them in the right order. The tests find the current screen by its type among the running
 * scene's children, so a pushed pause or tip scene hides the fight until it is popped. The choices
 * made on those screens reach the fight as a pause action, which it carries out on a later update.
 * Time advances only when a test steps frames, so every handover needs its frames before it can be
 * checked.
 */
#include "Fight/CountLayer.h"
#include "Fight/GameLayer.h"
#include "Fight/LoadingLayer.h"
#include "Fight/MapEventsNode.h"
#include "ScreenTestSupport.h"
#include "SpriteObject/SpriteAniManager.h"
#include "StartLoading.h"
#include "Survival/GameOver.h"
#include "Survival/PauseLayer.h"
#include "Survival/TipLayer.h"
#include "fx/ArmatureDataCache.h"

// The screens with the real level fight: from the loading screen through tips, countdown,
// pause and result, and back out towards the level select.
class LevelRoadTest : public ScreenTest {
protected:

    template <class T>
    static T* onScreen() {
        // Searches only direct children of the running scene. Layers in scenes lower on the stack
        // are not found, which is how the tests can tell that a screen was popped.
        jb::Scene* scene = director()->getRunningScene();
        if (!scene) return nullptr;
        for (jb::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    template <class T>
    T* waitFor(int maxFrames) {
        // Looks before it steps, so a layer that is already there costs no frame. After maxFrames
        // the result is null, and callers have to check it.
        for (int frame = 0; frame < maxFrames && !onScreen<T>(); ++frame) step();
        return onScreen<T>();
    }
    static jb::Node* child(jb::Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }

    // A fight built as a retry or the loading screen builds it, not started.
    GameLayer* idleFight(int level) {
        // createScene is given no level, so the current one in the profile has to be set first.
        profile()->setCurLevel(level);
        GameLayer* fight = nullptr;
        director()->replaceScene(GameLayer::createScene(&fight));
        step();
        return fight;
    }
};

TEST_F(LevelRoadTest, FromTheLoadingScreenThroughTipsCountdownAndPauseBackTowardsTheLevelSelect) {
    profile()->setCurLevel(3);   // one tip (5)
    director()->replaceScene(LoadingLayer::scene());
    // 1500 frames are 25 s at most, for all preloading plus the pause before the fight opens.
    GameLayer* fight = waitFor<GameLayer>(1500);
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(fight->isStarted());

    TipLayer* tips = waitFor<TipLayer>(30);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(profile()->getPause());
    EXPECT_EQ(tips->getShownTip(), 5);
    run(0.95);
    tap(tips->getMenu()->getChildByTag(TipLayer::kTagSkip));
    // The tips take 0.6 s to leave, then the countdown runs within the remaining 3.7 s.
    run(0.6 + 3.7);
    step();
    ASSERT_EQ(onScreen<GameLayer>(), fight) << "the countdown popped back to the fight";
    EXPECT_TRUE(fight->isStarted());
    EXPECT_FALSE(profile()->getPause());

    // The first pause is resumed and the second one quits, so the fight must survive a full pause
    // before it is left.
    fight->showPause();
    step();
    PauseLayer* pause = onScreen<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    tap(child(pause->getMenu(), PauseLayer::kTagResume));
    step();
    ASSERT_EQ(onScreen<GameLayer>(), fight);
    EXPECT_EQ(fight->getPauseAction(), GameLayer::kActionPlay);

    fight->showPause();
    step();
    tap(child(onScreen<PauseLayer>()->getMenu(), PauseLayer::kTagMenu));
    StartLoading* loading = waitFor<StartLoading>(10);
    ASSERT_NE(loading, nullptr) << "quit is carried out on the fight's next update";
    EXPECT_EQ(loading->getNextLayer(), StartLoading::kNextLevelSelect);
    EXPECT_EQ(GameLayer::sharedGameLayer(), nullptr);
}

TEST_F(LevelRoadTest, TheResultScreenReadsTheFightAndRetryBuildsAFreshOne) {
    GameLayer* fight = idleFight(4);
    fight->setLevelStart();
    fight->gameOverDelay();   // nothing scored: lost
    GameOver* over = nullptr;
    for (jb::Node* c : fight->getChildren()) {
        if (auto* o = dynamic_cast<GameOver*>(c)) over = o;
    }
    ASSERT_NE(over, nullptr);
    // The screen was opened by the fight itself, so its numbers must equal the fight's own.
    EXPECT_EQ(over->getResult().stars, fight->getCurStar());
    EXPECT_EQ(over->getResult().score, fight->getCurScore());
    EXPECT_EQ(profile()->getLevelDead(4), 1);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_NE(events()[0].find(R"("eventId":"7")"), std::string::npos);

    // The button is tapped only after the banner has made way for the panel.
    run(2.5);
    tap(child(over->getButtonMenu(), GameOver::kTagRetry));
    step();
    GameLayer* retried = onScreen<GameLayer>();
    ASSERT_NE(retried, nullptr);
    // The old pointer is only compared, not followed, since its scene has been replaced.
    EXPECT_NE(retried, fight);
    EXPECT_EQ(GameLayer::sharedGameLayer(), retried);
}

TEST_F(LevelRoadTest, TheSwordGuideHandsTheBossFightBackWithPauseActionFour) {
    GameLayer* fight = idleFight(0);
    // Selecting the sword tip first makes showTip open that guide in place of the level's own
    // tips.
    profile()->setTipId(TipLayer::kSwordTip);
    fight->showTip();
    step();
    TipLayer* tips = onScreen<TipLayer>();
    ASSERT_NE(tips, nullptr);
    run(0.95);
    tap(child(tips->getMenu(), TipLayer::kTagSkip));
    run(0.6);
    EXPECT_EQ(onScreen<GameLayer>(), fight);
    // An ordinary resume leaves kActionPlay; this guide leaves its own action, so the fight can
    // tell the two apart.
    EXPECT_EQ(fight->getPauseAction(), GameLayer::kActionBossSword);
    EXPECT_FALSE(profile()->getPause());
}
