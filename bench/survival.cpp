// The busiest survival moment, frame by frame on the headless director: stage 20's waves at the
// shortest interval (0.7 s), a finger sweeping the screen so that juice, drops, halves and score
// pictures crowd it, and the dragon called again and again (eight cuts of fruit 15) so that it
// flies over the run. Each iteration is one whole frame; the counters give the frames' update
// (everything the scheduler runs: the fight's tick, actions, the dragon) and update plus draw,
// median and p99, and their shares of the budgets (0.5 ms update, 8 ms update plus draw).
//
//   bench_survival [--benchmark_filter=...]   (argument 0: pixman, 1: SDL's software renderer)
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Fight/DragonLayer.h"
#include "GameData/GameConfigData.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/SurvivalLayer.h"
#include "app/Director.h"
#include "base/Log.h"
#include "fx/ArmatureDataCache.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"

namespace {

constexpr int kWarmFrames = 600;    // the screen fills up with stage 20's waves
constexpr int kFrames = 3600;       // one minute of play measured
constexpr int kDragonEvery = 300;   // fight frames between two dragons

double quantile(std::vector<float> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))];
}

jb::Director* director() { return jb::Director::getInstance(); }

// The finger: a zigzag over the screen, 24 points a frame, down the whole time.
jb::Vec2 fingerAt(int frame) {
    const int span = 2 * 440;
    const int t = (frame * 24) % span;
    const float x = 20 + float(t < 440 ? t : span - t);
    const float y = 60 + float((frame * 7) % 200);
    return {x, y};
}

bool dragonShown() {
    const jb::Scene* scene = director()->getRunningScene();
    if (!scene) return false;
    for (const jb::Node* child : scene->getChildren())
        if (dynamic_cast<const DragonLayer*>(child)) return true;
    return false;
}

void BM_SurvivalBusiestMoment(benchmark::State& state) {
    jb::setLogQuiet(true);
    const std::string dir = (std::filesystem::temp_directory_path() / "jb-bench-survival").string();
    std::filesystem::create_directories(dir);
    jb::FileUtils::instance().setWritablePath(dir);
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    GameConfigData::purgeSharedGameConfigData();
    GameConfigData::sharedGameConfigData()->initData();
    director()->purge();
    const auto backend = state.range(0) == 0 ? jb::HeadlessBackend::Pixman : jb::HeadlessBackend::Sdl;
    if (!director()->initHeadless(backend)) {
        state.SkipWithError("no headless renderer");
        return;
    }
    director()->setFixedTimeStep(true);
    director()->setAnimationInterval(1.0 / 60);
    jb::ArmatureDataCache* armatures = jb::ArmatureDataCache::getInstance();
    for (const std::string base : {"monsters/bomb0", "monsters/bomb1", "fight/starEffect/long"})
        armatures->addArmatureFileInfo(base + ".png", base + ".plist", base + ".xml");
    srand48(20);

    jb::Scene* scene = jb::Scene::create();
    SurvivalLayer* fight = SurvivalLayer::create();
    scene->addChild(fight);
    director()->runWithScene(scene);
    director()->mainLoopStep();
    fight->setLevelStart();
    fight->jumpToStage(SurvivalLayer::kLastStage);
    jb::TouchDispatcher& touches = director()->getTouchDispatcher();
    touches.injectTouchDown(0, fingerAt(0).x, fingerAt(0).y);

    int frame = 0, sinceDragon = 0;
    auto playFrame = [&]() {
        ++frame;
        const jb::Vec2 at = fingerAt(frame);
        touches.injectTouchMove(0, at.x, at.y);
        if (!dragonShown()) {
            fight->setHp(SurvivalLayer::kHpCap);   // the run never ends
            fight->setWaveInterval(SurvivalLayer::kMinInterval);
            if (++sinceDragon >= kDragonEvery) {
                sinceDragon = 0;
                for (int i = 0; i < SurvivalLayer::kDragonCuts; ++i) fight->fruitCut(15, at, 0);
            }
        }
        director()->mainLoopStep();
    };
    for (int i = 0; i < kWarmFrames; ++i) playFrame();

    // All frames, and those of the run itself (the dragon's scene holds the run while it flies).
    std::vector<float> update, total, runUpdate, runTotal, draw, drawCalls, triangles;
    int dragonFrames = 0, mostFruit = 0;
    for (auto _ : state) {
        const bool dragon = dragonShown();
        playFrame();
        const jb::FrameStats& stats = director()->stats();
        const float u = stats.updateMs.back(), t = u + stats.drawMs.back();
        update.push_back(u);
        total.push_back(t);
        draw.push_back(stats.drawMs.back());
        drawCalls.push_back(float(stats.drawCalls.back()));
        triangles.push_back(float(stats.triangles.back()));
        if (!dragon) {
            runUpdate.push_back(u);
            runTotal.push_back(t);
        }
        dragonFrames += dragon;
        if (fight->getSpriteManager()) mostFruit = std::max(mostFruit, fight->getSpriteManager()->fruitNumber());
    }
    state.counters["update_median_ms"] = quantile(update, 0.5);
    state.counters["update_p99_ms"] = quantile(update, 0.99);
    state.counters["update_budget_share_p99"] = quantile(update, 0.99) / 0.5;
    state.counters["draw_median_ms"] = quantile(draw, 0.5);
    state.counters["draw_p99_ms"] = quantile(draw, 0.99);
    state.counters["draw_calls_p99"] = quantile(drawCalls, 0.99);
    state.counters["triangles_p99"] = quantile(triangles, 0.99);
    state.counters["frame_median_ms"] = quantile(total, 0.5);
    state.counters["frame_p99_ms"] = quantile(total, 0.99);
    state.counters["frame_budget_share_p99"] = quantile(total, 0.99) / 8.0;
    state.counters["run_update_median_ms"] = quantile(runUpdate, 0.5);
    state.counters["run_update_p99_ms"] = quantile(runUpdate, 0.99);
    state.counters["run_frame_median_ms"] = quantile(runTotal, 0.5);
    state.counters["run_frame_p99_ms"] = quantile(runTotal, 0.99);
    state.counters["dragon_frames"] = dragonFrames;
    state.counters["most_fruit"] = mostFruit;
    state.counters["effects_end"] = double(fight->getEffectCount());
    state.counters["waves"] = fight->getWaves();
    touches.injectTouchUp(0, 0, 0);
    director()->purge();
}
BENCHMARK(BM_SurvivalBusiestMoment)->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
