#include "GameApp.h"

#include <cstdlib>
#include <ctime>

#include "Fight/GameLayer.h"
#include "GameData/GameConfigData.h"
#include "LogoLayer.h"
#include "Platform/HttpClientNode.h"
#include "Platform/JniCall.h"
#include "ToolsFun/ToolsFun.h"
#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/DemoScene.h"
#include "scene/Scene.h"

namespace {

// The first scene: the logo (the real start-up) unless --scene asks for the engine's demo.
jb::Scene* firstScene(const std::string& name) {
    if (name == "demo") return jb::createDemoScene();
    if (name != "logo") jb::log("scene %s is not available; starting with the logo", name.c_str());
    return LogoLayer::scene();
}

}  // namespace

GameApp::~GameApp() {
    ToolsFun::releaseTools();
    HttpClientNode::releaseHttpClient();
    JniCall::release();
}

bool GameApp::applicationDidFinishLaunching() {
    jb::Director* director = jb::Director::getInstance();
    director->setAnimationInterval(static_cast<double>(1.0f / 60));
    director->setDesignResolutionSize(480, 320);
    director->setDepthTest(false);
    // Every random draw of the game comes from lrand48(), seeded here once.
    srand48(options().seedGiven ? options().seed : static_cast<long>(std::time(nullptr)));
    HttpClientNode::sharedHttpClient()->setServerUrl(options().analyticsUrl);

    jb::Scene* scene = firstScene(options().scene);
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    jb::log("applicationDidEnterBackground");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    const int now = ToolsFun::sharedTools()->getSysTime();
    profile->addGameTime(static_cast<int>(now - profile->getEnterTime()));
    profile->writeData();
    jb::AudioEngine::instance().pauseBackgroundMusic();
    jb::Director::getInstance()->stopAnimation();
    // A running fight that nothing holds paused opens its pause screen.
    if (!profile->getPause()) {
        if (GameLayer* fight = GameLayer::sharedGameLayer()) fight->showPause();
    }
}

void GameApp::applicationWillEnterForeground() {
    jb::Director::getInstance()->startAnimation();
    jb::AudioEngine::instance().resumeAllEffects();
    jb::log("applicationWillEnterForeground");
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->setEnterTime(ToolsFun::sharedTools()->getSysTime());
    // Fights play no music: nothing is resumed while one exists.
    if (profile->getMusicEnable() == 1 && !GameLayer::sharedGameLayer())
        jb::AudioEngine::instance().resumeBackgroundMusic();
}
