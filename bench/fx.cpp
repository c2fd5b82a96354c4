// What the effects cost a frame on the headless (software) renderer: the weapon particles that
// follow the blade, the four presets, and a boss armature, each against an empty frame.
#include <string>

#include <benchmark/benchmark.h>

#include "base/Director.h"
#include "base/Log.h"
#include "fx/Armature.h"
#include "fx/ArmatureDataCache.h"
#include "fx/ParticlePresets.h"
#include "fx/ParticleSystem.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"

namespace {

// Hands each benchmark an empty running scene. The first call sets up the engine; later calls
// reuse it and clear what the previous benchmark left behind.
jb::Scene* freshScene() {
    static bool ready = false;
    jb::Director* director = jb::Director::getInstance();
    if (!ready) {
        ready = true;
        jb::setLogQuiet(true);
        jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
        director->initHeadless();
        // With a fixed step the effects advance equally per frame, however fast the machine draws
        // them.
        director->setFixedTimeStep(true);
        director->runWithScene(jb::Scene::create());
        director->mainLoopStep();
    }
    jb::Scene* scene = director->getRunningScene();
    scene->removeAllChildren();
    // An untimed step on the emptied scene, so the removal does not fall into the measured frames.
    director->mainLoopStep();
    return scene;
}

// Shared measuring loop: callers add their nodes first. The draw call counter describes the last
// frame, not an average.
void runFrames(benchmark::State& state) {
    jb::Director* director = jb::Director::getInstance();
    for (int i = 0; i < 120; ++i) director->mainLoopStep();  // let the effects fill up
    for (auto _ : state) director->mainLoopStep();
    state.counters["drawCalls"] = director->lastFrameDrawCalls();
}

// The baseline to subtract from the other results.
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
        // Sums the systems' capacity, while BM_Preset reports the particles alive after its last
        // frame.
        particles += system->getTotalParticles();
    }
    runFrames(state);
    state.counters["particles"] = particles;
}

void BM_Preset(benchmark::State& state) {
    jb::Scene* scene = freshScene();
    // The argument, 0..3 from the registration below, selects the preset.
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
    // The library may enter this function several times; the check loads the armature files on the
    // first entry alone.
    if (!cache->hasArmature("boss3")) cache->addArmatureFileInfo("monsters/boss3.png", "monsters/boss3.plist", "monsters/boss3.xml");
    jb::Armature* boss = jb::Armature::create("boss3");
    boss->setPosition(240, 160);
    boss->setScale(0.6f);
    scene->addChild(boss);
    // Started before runFrames, so the warm-up already plays the animation and the timed frames
    // show a moving boss.
    boss->getAnimation()->playByIndex(0, 0, 1);
    runFrames(state);
    state.counters["bones"] = double(boss->getBones().size());
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeaponParticles)->Unit(benchmark::kMicrosecond);
// One run for each of the four presets.
BENCHMARK(BM_Preset)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BossArmature)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
