#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "fx/ArmatureDataCache.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"
#include "scene/Scene.h"

// Effects tests run on the headless director (software rendering of the 480 x 320 design
// surface, fixed 1/60 s frames) with the fixtures of tests/data/fx as the resource root.
class FxTest : public ::testing::Test {
protected:
    void SetUp() override {
        jb::setLogQuiet(true);
        jb::setLogSink(&FxTest::collect, this);
        jb::FileUtils::instance().setResourceRoot(JB_TEST_DATA "/fx");
        ASSERT_TRUE(director()->initHeadless());
        director()->setAnimationInterval(1.0 / 60);
        director()->setFixedTimeStep(true);
    }
    void TearDown() override {
        jb::ArmatureDataCache::getInstance()->removeAll();
        director()->purge();
        jb::setLogSink(nullptr, nullptr);
        jb::setLogQuiet(false);
    }

    static jb::Director* director() { return jb::Director::getInstance(); }

    jb::Scene* runScene() {
        jb::Scene* scene = jb::Scene::create();
        director()->runWithScene(scene);
        step();
        return scene;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->mainLoopStep();
    }
    // Pixel of the last frame at design point (x, y), as 0xAARRGGBB.
    uint32_t pixelAt(int x, int y) {
        jb::Image image = director()->lastFramePixels();
        return image.at(x, image.height - 1 - y);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : lines_) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines_;

private:
    static void collect(const char* line, void* user) { static_cast<FxTest*>(user)->lines_.emplace_back(line); }
};

inline int red(uint32_t p) { return int((p >> 16) & 0xff); }
inline int green(uint32_t p) { return int((p >> 8) & 0xff); }
inline int blue(uint32_t p) { return int(p & 0xff); }
