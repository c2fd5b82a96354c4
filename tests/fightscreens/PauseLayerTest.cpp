/*
 * Opens the pause screen on a pushed scene, presses its buttons with injected touches, and reads
 * what reaches the fight, the profile's pause flag and the sound counters. A survival fight has to
 * exist before the pause screen is created, because the screen takes its kind at that moment: 1
 * with the fight there, 0 without.
 */
#include "ScreenTestSupport.h"
#include "Survival/PauseLayer.h"
#include "Survival/SurvivalLayer.h"

class PauseLayerTest : public ScreenTest {
protected:
    // Raises the pause flag by hand so that a press can be seen to clear it. The pushed scene owns
    // the layer, so the pointer ends with the pop.
    PauseLayer* openPause() {
        jb::Scene* pushed = pushScene();
        profile()->setPause(true);
        PauseLayer* pause = PauseLayer::create();
        pushed->addChild(pause);
        step();
        return pause;
    }
};

TEST_F(PauseLayerTest, EachButtonSetsItsPauseActionOnTheSurvivalFightAndCloses) {
    SurvivalLayer* survival = SurvivalLayer::create();
    scene_->addChild(survival);   // the game kind is survival's now
    // Resume comes last on purpose: its 0 must overwrite the 2 left by retry, so it cannot pass as
    // an initial value.
    const struct {
        int tag;
        int action;
    } cases[] = {{PauseLayer::kTagMenu, 1}, {PauseLayer::kTagRetry, 2}, {PauseLayer::kTagResume, 0}};
    // The sound counters run on across the cases, so equality with this count means one of each
    // sound for each press.
    int presses = 0;
    for (const auto& c : cases) {
        PauseLayer* pause = openPause();
        EXPECT_EQ(pause->getPauseKind(), 1);
        jb::Scene* pushed = director()->getRunningScene();
        tap(pause->getMenu()->getChildByTag(c.tag));
        ++presses;
        EXPECT_EQ(survival->getPauseAction(), c.action) << "tag " << c.tag;
        EXPECT_FALSE(profile()->getPause());
        EXPECT_EQ(effects("music/button.ogg"), presses);
        EXPECT_EQ(effects("music/tipOut.ogg"), presses);
        step();
        EXPECT_NE(director()->getRunningScene(), pushed) << "popped";
        EXPECT_EQ(director()->getRunningScene(), scene_);
    }
}

TEST_F(PauseLayerTest, ThePauseKindIsLevelOrSurvival) {
    PauseLayer* pause = openPause();
    EXPECT_EQ(pause->getPauseKind(), 0);
    // Anything but 0 or 1 becomes 0. The last pair shows that 7 after 1 resets the kind instead of
    // leaving it unchanged.
    const struct {
        int given, kept;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}, {1, 1}, {7, 0}};
    for (const auto& c : cases) {
        pause->setPauseKind(c.given);
        EXPECT_EQ(pause->getPauseKind(), c.kept) << c.given;
    }
    EXPECT_NE(pause->getChildren()[0]->getChildByTag(PauseLayer::kTagShadow), nullptr);
    EXPECT_NE(pause->getChildren()[0]->getChildByTag(PauseLayer::kTagTitle), nullptr);
}

TEST_F(PauseLayerTest, WithoutAFightTheChoiceIsLoggedAndTheScreenStillCloses) {
    PauseLayer* pause = openPause();
    tap(pause->getMenu()->getChildByTag(PauseLayer::kTagRetry));
    step();
    EXPECT_TRUE(logged("PauseLayer: no level fight for pause action 2"));
    EXPECT_EQ(director()->getRunningScene(), scene_);
}
