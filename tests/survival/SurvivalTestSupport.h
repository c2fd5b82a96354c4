#pragma once
#include <string>

#include "../fightscreens/ScreenTestSupport.h"
#include "Fight/DragonLayer.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/GameOver.h"
#include "Survival/SurvivalLayer.h"
#include "base/Report.h"

// A survival run on the headless director, in the test's running scene.
class SurvivalTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        jb::Report::instance().removeSection("fight");
    }

    // The layer as the loading screen builds it; with start, play has begun (sprite manager and
    // tick), as after the countdown. Tests that call the rules directly step no frames.
    SurvivalLayer* startRun(bool start = true) {
        SurvivalLayer* fight = SurvivalLayer::create();
        EXPECT_NE(fight, nullptr);
        scene_->addChild(fight);
        step();
        if (start) fight->setLevelStart();
        return fight;
    }

    static constexpr float kTick = 1 / 45.f;

    // A cut of the monster at the centre, as the sprite manager reports it.
    static void cut(SurvivalLayer* fight, int id, int times = 1) {
        for (int i = 0; i < times; ++i) fight->fruitCut(id, jb::Vec2(240, 160), 0);
    }

    // The result screens on the fight.
    static int results(const SurvivalLayer* fight) {
        int n = 0;
        for (const jb::Node* child : fight->getChildren()) n += dynamic_cast<const GameOver*>(child) != nullptr;
        return n;
    }

    // A dragon screen waiting to be shown or shown.
    static bool dragonPushed() {
        for (jb::Scene* scene : {director()->getNextScene(), director()->getRunningScene()}) {
            if (!scene) continue;
            for (const jb::Node* child : scene->getChildren())
                if (dynamic_cast<const DragonLayer*>(child)) return true;
        }
        return false;
    }
};
