/*
 * Times the countdown that runs on a pushed scene before play: it shows the goal, then ready and
 * go, pops its scene after 3.7 s and clears the pause. The goal and the fight to start depend on
 * the game kind, so one test runs it for a level and the other over a survival fight.
 */
#include "Fight/CountLayer.h"
#include "ScreenTestSupport.h"
#include "Survival/SurvivalLayer.h"
#include "scene/LabelBMFont.h"

class CountLayerTest : public ScreenTest {
protected:
    // Frames from the countdown's creation until it pops its scene.
    int framesUntilPopped(CountLayer* count, jb::Scene* pushed) {
        // Adding the layer to the scene starts its timing. The limit of 600 frames, 10 s, ends the
        // loop if the scene is not popped.
        pushed->addChild(count, 100);
        int frames = 0;
        while (director()->getRunningScene() == pushed && frames < 600) {
            step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(CountLayerTest, GoalReadyGoLastsThreePointSevenSecondsThenPopsAndClearsThePause) {
    profile()->setCurLevel(4);
    // The pause is set beforehand so that finding it cleared at the end proves the countdown did
    // it.
    profile()->setPause(true);
    jb::Scene* pushed = pushScene();
    CountLayer* count = CountLayer::create();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(effects("music/apple.ogg"), 1);
    auto* goal = dynamic_cast<jb::LabelBMFont*>(count->getGoalNumber());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->getString(), "260") << "the level's one-star score";

    pushed->addChild(count, 100);
    run(1.85);
    EXPECT_EQ(effects("music/readyGo.ogg"), 0);
    run(0.1);
    EXPECT_EQ(effects("music/readyGo.ogg"), 1) << "ready comes 0.3 + 0.7 + 0.3 + 0.6 s in";
    EXPECT_EQ(director()->getRunningScene(), pushed);

    // 1.85 s and 0.1 s at 60 frames a second make 117 frames; the total should come to 3.7 * 60 =
    // 222, give or take one.
    int frames = 117;   // 1.95 s so far
    while (director()->getRunningScene() == pushed && frames < 600) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 3.7 * 60, 1) << "closed after " << frames << " frames";
    EXPECT_EQ(director()->getRunningScene(), scene_);
    EXPECT_FALSE(profile()->getPause());
    EXPECT_TRUE(logged("CountLayer: no level fight to start"));
}

TEST_F(CountLayerTest, InSurvivalTheGoalIsTheBestScoreAndPlayStartsOnTheSurvivalFight) {
    SurvivalLayer* survival = SurvivalLayer::create();
    scene_->addChild(survival);   // the game kind is survival's now
    // The best score has to be stored before create(), which the label's text is read straight
    // after.
    profile()->setSurvivalScore(4321);
    jb::Scene* pushed = pushScene();
    CountLayer* count = CountLayer::create();
    EXPECT_EQ(count->getGameKind(), 1);
    EXPECT_EQ(dynamic_cast<jb::LabelBMFont*>(count->getGoalNumber())->getString(), "4321");
    EXPECT_FALSE(survival->isStarted());
    const int frames = framesUntilPopped(count, pushed);
    EXPECT_NEAR(frames, 3.7 * 60, 1);
    EXPECT_TRUE(survival->isStarted()) << "play starts on the survival fight";
    EXPECT_FALSE(profile()->getPause());
}
