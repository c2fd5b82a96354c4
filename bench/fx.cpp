// What the effects cost a frame on the headless (software) renderer: the weapon particles that
// follow the blade, the four presets, a boss armature, and the dragon item's flight (its sparks
// at the head), each against an empty frame.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Fight/DragonLayer.h"
#include "GameData/GameConfigData.h"
#include "app/Director.h"
#include "base/Log.h"
#include "fx/Armature.h"
#include "fx/ArmatureDataCache.h"
#include "fx/ParticlePresets.h"
#include "fx/ParticleSystem.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"

namespace {

// The setup runs once and is kept, because the benchmark library may call a benchmark function
// several times while it settles on an iteration count. Later calls reuse the one running scene:
// they empty it and run a frame, so what the previous call added is out of the scene before new
// content comes in.
jb::Scene* freshScene() {
    static bool ready = false;
    jb::Director* director = jb::Director::getInstance();
    if (!ready) {
        ready = true;
        jb::setLogQuiet(true);
        jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
        director->initHeadless();
        director->setFixedTimeStep(true);
        director->runWithScene(jb::Scene::create());
        director->mainLoopStep();
    }
    jb::Scene* scene = director->getRunningScene();
    scene->removeAllChildren();
    director->mainLoopStep();
    return scene;
}

// Expects the scene to be filled already. The warm-up frames come before the loop over state and
// so stay out of the timing. The draw call counter is that of the last frame alone, not a mean.
void runFrames(benchmark::State& state) {
    jb::Director* director = jb::Director::getInstance();
    for (int i = 0; i < 120; ++i) director->mainLoopStep();  // let the effects fill up
    for (auto _ : state) director->mainLoopStep();
    state.counters["drawCalls"] = director->lastFrameDrawCalls();
}

void BM_EmptyFrame(benchmark::State& state) {
    freshScene();
    runFrames(state);
}

// The leaf weapon's two systems, full, as while the finger moves.
void BM_WeaponParticles(benchmark::State& state) {
    jb::Scene* scene = freshScene();
    int particles = 0;
    for (const char* file : {"particles/leaf0.plist", "particles/leaf1.plist"}) {
        jb::ParticleSystem* system = jb::ParticleSystem::create(file);
        system->setPosition(240, 160);
        scene->addChild(system);
        // Read before a frame has run, and from getTotalParticles, whereas BM_Preset reads
        // getParticleCount after the measured frames.
        particles += system->getTotalParticles();
    }
    runFrames(state);
    state.counters["particles"] = particles;
}

void BM_Preset(benchmark::State& state) {
    jb::Scene* scene = freshScene();
    // The argument is cast straight to a Kind, so the range registered at the end of the file has
    // to stay within the presets.
    jb::ParticleSystem* system = jb::ParticlePresets::create(jb::ParticlePresets::Kind(state.range(0)));
    system->setPosition(240, 160);
    scene->addChild(system);
    runFrames(state);
    state.SetLabel(system->config().configName);
    state.counters["particles"] = system->getParticleCount();
}

void BM_BossArmature(benchmark::State& state) {
    jb::Scene* scene = freshScene();
    auto* cache = jb::ArmatureDataCache::getInstance();
    // The cache outlives a call of this function, so the files are added only while the armature
    // is not there yet.
    if (!cache->hasArmature("boss3")) cache->addArmatureFileInfo("monsters/boss3.png", "monsters/boss3.plist", "monsters/boss3.xml");
    jb::Armature* boss = jb::Armature::create("boss3");
    boss->setPosition(240, 160);
    boss->setScale(0.6f);
    scene->addChild(boss);
    boss->getAnimation()->playByIndex(0, 0, 1);
    runFrames(state);
    state.counters["bones"] = double(boss->getBones().size());
}

double quantile(std::vector<float> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))];
}

// The dragon's screen, flight after flight: each iteration is one frame of a flight; the
// counters give the frames' update (the armature, the sparks) and draw, median and p99.
void BM_DragonFlight(benchmark::State& state) {
    freshScene();
    const std::string dir = (std::filesystem::temp_directory_path() / "jb-bench-fx").string();
    std::filesystem::create_directories(dir);
    jb::FileUtils::instance().setWritablePath(dir);
    GameConfigData::sharedGameConfigData()->initData();
    auto* cache = jb::ArmatureDataCache::getInstance();
    if (!cache->hasArmature("long"))
        cache->addArmatureFileInfo("fight/starEffect/long.png", "fight/starEffect/long.plist", "fight/starEffect/long.xml");
    jb::Director* director = jb::Director::getInstance();
    int flights = 0;
    // A stack of one scene means that no flight is on, so a new one is pushed before the step. The
    // warm-up goes through here too, so its flights are in the counter as well.
    auto frame = [&]() {
        if (director->sceneStackSize() == 1) {
            jb::Scene* flight = jb::Scene::create();
            flight->addChild(DragonLayer::create());
            director->pushScene(flight);
            ++flights;
        }
        director->mainLoopStep();
    };
    for (int i = 0; i < 120; ++i) frame();
    // Sparks in the air: how dense the head's trail is.
    auto sparks = [&]() {
        // Looks exactly two levels down, at the direct children of the running scene's layers; the
        // emptied base scene gives 0.
        int count = 0;
        for (const jb::Node* layer : director->getRunningScene()->getChildren())
            for (const jb::Node* child : layer->getChildren())
                if (auto* system = dynamic_cast<const jb::ParticleSystem*>(child)) count += system->getParticleCount();
        return float(count);
    };
    std::vector<float> update, draw, inTheAir;
    for (auto _ : state) {
        frame();
        // Read right after the step, so the newest entry is taken. The bookkeeping in this loop is
        // part of the time the library reports, but not of these counters.
        update.push_back(director->stats().updateMs.back());
        draw.push_back(director->stats().drawMs.back());
        inTheAir.push_back(sparks());
    }
    state.counters["update_median_ms"] = quantile(update, 0.5);
    state.counters["update_p99_ms"] = quantile(update, 0.99);
    state.counters["draw_median_ms"] = quantile(draw, 0.5);
    state.counters["sparks_median"] = quantile(inTheAir, 0.5);
    state.counters["sparks_max"] = quantile(inTheAir, 1);
    state.counters["flights"] = flights;
    // A flight may still be on when the iterations run out. freshScene empties whichever scene is
    // running, so the stack has to be back at the base scene before the next benchmark.
    while (director->sceneStackSize() > 1) {
        director->popScene();
        director->mainLoopStep();
    }
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeaponParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Preset)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BossArmature)->Unit(benchmark::kMicrosecond);
// The fixed count gives every run the same number of samples for its quantiles.
BENCHMARK(BM_DragonFlight)->Iterations(3600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
