/*
 * Does its start-up work in one pass in init() and leaves behind a one-shot timer, which builds
 * the loading scene and replaces this one; scene() wraps the layer for the director.
 */
#include "LogoLayer.h"

#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "StartLoading.h"
#include "ToolsFun/ToolsFun.h"
#include "base/Director.h"
#include "scene/Scene.h"

jb::Scene* LogoLayer::scene() {
    jb::Scene* scene = jb::Scene::create();
    LogoLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

LogoLayer* LogoLayer::create() { return jb::createAutoreleased<LogoLayer>(); }

bool LogoLayer::init() {
    if (!Layer::init()) return false;
    ToolsFun* tools = ToolsFun::sharedTools();
    tools->readXmlData();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    DataInitial::initialDataSource();

    const int now = tools->getSysTime();
    // The log-in time is written only while the first-login flag is nonzero, and the enter time
    // regardless of it. Both take the same clock reading, so on a first login they are equal.
    if (profile->getFirstLogin() != 0) {
        profile->clearFirstLogin();
        profile->setLogInTime(now);
    }
    profile->setEnterTime(now);
    HttpClientNode::sharedHttpClient()->requestUserId();
    scheduleOnce([](float) {
        jb::Scene* next = jb::Scene::create();
        StartLoading* loading = StartLoading::createWithNextLayer(StartLoading::kNextMainMenu);
        if (!next || !loading) return;
        next->addChild(loading);
        jb::Director::getInstance()->replaceScene(next);
    }, "handOver", kHandOverDelay);
    return true;
}
