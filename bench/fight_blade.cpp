// The blade's share of a fight frame: the cut tests against a crowded screen and the drawing of
// a full trail.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Fight/DrawLines.h"
#include "GameData/GameConfigData.h"
#include "SpriteObject/MySpriteManager.h"
#include "app/Director.h"
#include "base/Log.h"
#include "input/Touch.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"
#include "scene/Scene.h"

namespace {

// Stands in for the fight behind the monster manager. It counts fruit and bomb cuts and ignores
// the other events, so the timing holds no work of a real fight.
struct CountingFight : FightHooks {
    int cuts = 0;
    void fruitCut(int, const jb::Vec2&, float) override { ++cuts; }
    void missFruit(int) override {}
    void fruitBomb(int, const jb::Vec2&) override { ++cuts; }
    void flickBomb(int, const jb::Vec2&, float) override {}
    void cutPitaya(const jb::Vec2&, float) override {}
    void showBossHurted() override {}
    void showPitayaEnd(const jb::Vec2&) override {}
    void shake(float, int, float) override {}
    bool isBombWeapon() const override { return false; }
    int getFlickCount() const override { return 0; }
    void subFlickCount() override {}
};

// Prepares the engine once per process, whichever benchmark asks first. The paths are set before
// the profile is initialised, and the director is started without a window before it gets a scene.
void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    jb::setLogQuiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "jb-bench-fight").string();
    std::filesystem::create_directories(dir);
    jb::FileUtils::instance().setWritablePath(dir);
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    GameConfigData::sharedGameConfigData()->initData();
    jb::Director::getInstance()->initHeadless();
    jb::Director::getInstance()->runWithScene(jb::Scene::create());
    jb::Director::getInstance()->mainLoopStep();
}

// 40 monsters spread over the screen; the blade point passes through a few of them.
void BM_LevelCutTest(benchmark::State& state) {
    setUp();
    CountingFight fight;
    jb::Node* node = jb::Node::create();
    jb::Director::getInstance()->getRunningScene()->addChild(node);
    auto manager = std::make_unique<MySpriteManager>(fight);
    // Ten columns 45 apart and four rows 70 apart: monster 27 stands in column 7, row 2, at (335,
    // 170). The blade's height of 160 lies near that third row.
    for (int i = 0; i < 40; ++i) {
        MonsterSprite* monster = manager->createMonsterById(i % 16);
        node->addChild(monster, 10);
        monster->setPosition(float(20 + (i % 10) * 45), float(30 + (i / 10) * 70));
        monster->setRotation(float(i * 37));
        monster->setCanHurt(false);   // nothing leaves the list: every update sees all 40
    }
    int frame = 0;
    for (auto _ : state) {
        // The blade moves one unit per pass and wraps after 479, so the passes cover hits as well
        // as misses.
        jb::Vec2 point(float(frame % 480), 160);
        manager->getMonsterWithTouchPos(point, 0.3f);
        manager->MonsterOutOfTouchPos(point);
        manager->deleteOutOfWorldSps();
        ++frame;
    }
    // Using the count keeps the compiler from dropping the work that produced it. The manager goes
    // before the node that holds its monsters.
    benchmark::DoNotOptimize(fight.cuts);
    manager.reset();
    node->removeFromParent();
}
BENCHMARK(BM_LevelCutTest);

void BM_TrailMesh(benchmark::State& state) {
    // The trail is filled to its limit, with point 5 at (100, 115). Line, look and mesh are made
    // outside the loop, so only the mesh building is timed.
    LineStruct line;
    line.pointCount = LineStruct::kMaxPoints;
    for (int i = 0; i < LineStruct::kMaxPoints; ++i) line.points[i] = jb::Vec2(float(20 * i), float(100 + 3 * i));
    const WeaponLook look = weaponLook(3);
    TrailMesh mesh;
    for (auto _ : state) {
        buildTrailMesh(line, look, mesh);
        benchmark::DoNotOptimize(mesh.core[0]);
    }
}
BENCHMARK(BM_TrailMesh);

// Drawing a 16-point trail into the software renderer (two fills of 186 vertices).
void BM_TrailDraw(benchmark::State& state) {
    setUp();
    auto* blade = jb::createAutoreleased<DrawLines>();
    // The blade is autoreleased, so it is retained for the run and released at the end.
    blade->retain();
    jb::Touch finger(0);
    finger.start(jb::Vec2(40, 100));
    blade->onTouchesBegan({&finger});
    // One start and 20 moves give 21 positions, more than the 16 points of a full trail; the last
    // is (440, 200).
    for (int i = 1; i <= 20; ++i) {
        finger.setTouchInfo(0, jb::Vec2(40.f + 20 * i, 100.f + 5 * i));
        blade->onTouchesMoved({&finger});
    }
    jb::Renderer& renderer = *jb::Director::getInstance()->getRenderer();
    // Beginning and ending the frame are part of the measured time, along with the trail itself.
    for (auto _ : state) {
        renderer.beginFrame(jb::Color4B(0, 0, 0, 255));
        blade->line(renderer, renderer.projection());
        renderer.endFrame();
    }
    blade->release();
}
BENCHMARK(BM_TrailDraw);

}  // namespace

BENCHMARK_MAIN();
