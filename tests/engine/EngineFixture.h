#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"
#include "scene/Scene.h"

// Every engine test runs on the headless director: software rendering of the 480 x 320
// design surface, fixed 1/60 s frames.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        jb::setLogQuiet(true);
        jb::FileUtils::instance().setResourceRoot(JB_TEST_DATA "/engine");
        ASSERT_TRUE(director()->initHeadless());
        director()->setAnimationInterval(1.0 / 60);
    }
    void TearDown() override {
        director()->purge();
        jb::setLogQuiet(false);
    }

    static jb::Director* director() { return jb::Director::getInstance(); }
    static std::string data(const std::string& name) { return JB_TEST_DATA "/engine/" + name; }

    // A running scene to hang nodes on.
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
};

inline int red(uint32_t p) { return int((p >> 16) & 0xff); }
inline int green(uint32_t p) { return int((p >> 8) & 0xff); }
inline int blue(uint32_t p) { return int(p & 0xff); }
inline int alpha(uint32_t p) { return int(p >> 24); }
