// Takes the two survival moments that the bots do not reach on their own, headless: a bomb cut
// by a swipe (the bots keep away from bombs) and the dragon called by the eighth cut of fruit 15
// (which takes about 175 waves, more than a bot's run lasts). The run is entered through the
// survival loading screen, its tip is skipped and its countdown played by touches; then the run
// is put on stage 14 (its waves throw bombs), a swipe goes through the first bomb in sight, and
// eight cuts of fruit 15 are reported to the fight as the sprite manager reports cuts.
//
//   survival_moments RESOURCES OUT_DIR     writes OUT_DIR/cut-bomb.png and OUT_DIR/dragon.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameData/GameConfigData.h"
#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/LoadSurvivalLayer.h"
#include "Survival/SurvivalLayer.h"
#include "Survival/TipLayer.h"
#include "app/Director.h"
#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene/Menu.h"
#include "scene/Scene.h"

namespace {

jb::Director* director() { return jb::Director::getInstance(); }

void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) director()->mainLoopStep();
}

bool shot(const std::string& path) {
    jb::Renderer* renderer = director()->getRenderer();
    renderer->requestCapture();
    step();
    jb::Image image;
    return renderer->takeCapture(image) && jb::savePng(image, path);
}

template <class T>
T* shown() {
    jb::Scene* scene = director()->getRunningScene();
    for (jb::Node* child : scene ? scene->getChildren() : std::vector<jb::Node*>{})
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

void tap(const jb::Node* node) {
    const jb::Vec2 at = node->convertToWorldSpaceAR(jb::Vec2());
    director()->getTouchDispatcher().injectTouchDown(0, at.x, at.y);
    step(2);
    director()->getTouchDispatcher().injectTouchUp(0, at.x, at.y);
    step();
}

// The first bomb whose centre is well inside the screen, or null.
MonsterSprite* bombInSight(SurvivalLayer* fight) {
    if (!fight->getSpriteManager()) return nullptr;
    for (MonsterSprite* monster : fight->getSpriteManager()->getMonsterSpriteList()) {
        const jb::Vec2 at = monster->getPosition();
        if (monster->isBomb() && at.x > 80 && at.x < 400 && at.y > 80 && at.y < 260) return monster;
    }
    return nullptr;
}

int fail(const char* what) {
    std::fprintf(stderr, "survival_moments: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: survival_moments RESOURCES OUT_DIR");
    const std::string out = argv[2];
    const std::string data = (std::filesystem::temp_directory_path() / "jb-survival-moments").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    jb::setLogQuiet(true);
    jb::Clock::setSimulated(true);
    jb::FileUtils::instance().setWritablePath(data);
    jb::FileUtils::instance().setResourceRoot(argv[1]);
    srand48(14);
    GameConfigData::sharedGameConfigData()->initData();
    if (!director()->initHeadless()) return fail("no headless renderer");
    director()->setFixedTimeStep(true);
    director()->setAnimationInterval(1.0 / 60);
    director()->runWithScene(LoadSurvivalLayer::enterSurvival());

    TipLayer* tips = nullptr;
    for (int frame = 0; frame < 1200 && !tips; ++frame, step()) tips = shown<TipLayer>();
    if (!tips) return fail("the survival tip did not open");
    step(60);
    tap(tips->getMenu()->getChildByTag(TipLayer::kTagSkip));
    SurvivalLayer* fight = SurvivalLayer::sharedSurvivalLayer();
    for (int frame = 0; frame < 600 && !(fight && fight->isStarted()); ++frame, step()) {}
    if (!fight || !fight->isStarted()) return fail("the countdown did not start the run");

    fight->jumpToStage(14);
    MonsterSprite* bomb = nullptr;
    for (int frame = 0; frame < 7200 && !bomb; ++frame, step()) {
        fight->setHp(SurvivalLayer::kHpCap);
        bomb = bombInSight(fight);
    }
    if (!bomb) return fail("no bomb came into sight");
    // A swipe through the bomb, from 60 points to its left to 60 to its right, in 8 frames.
    jb::TouchDispatcher& touches = director()->getTouchDispatcher();
    const jb::Vec2 at = bomb->getPosition();
    touches.injectTouchDown(0, at.x - 60, at.y);
    step();
    for (int i = 1; i <= 8; ++i) {
        touches.injectTouchMove(0, at.x - 60 + 15 * i, at.y);
        step();
    }
    touches.injectTouchUp(0, at.x + 60, at.y);
    step(6);
    if (!shot(out + "/cut-bomb.png")) return fail("cut-bomb.png not written");

    step(60);
    fight->setHp(2000);
    for (int i = 0; i < SurvivalLayer::kDragonCuts; ++i) fight->fruitCut(15, jb::Vec2(240, 160), 0);
    step(110);   // the dragon flies in from the left
    if (!shot(out + "/dragon.png")) return fail("dragon.png not written");
    director()->purge();
    std::filesystem::remove_all(data);
    return 0;
}
