#include "LogoLayer.h"

#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Menus/LuckySpinLayer.h"
#include "Platform/HttpClientNode.h"
#include "StartLoading.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "Survival/ScreenSupport.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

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
    // The level, hero, weapon and star tables: the level select may be the first menu built.
    profile->initData();
    // A wheel spin the last run ended in the middle of is paid now, once.
    LuckySpinLayer::settleCutSpin(*profile);

    const int now = tools->getSysTime();
    if (profile->getFirstLogin() != 0) {
        profile->clearFirstLogin();
        profile->setLogInTime(now);
    }
    profile->setEnterTime(now);
    HttpClientNode::sharedHttpClient()->requestUserId();
#ifndef __ANDROID__
    showTitle();
#endif
    scheduleOnce([](float) {
        jb::Scene* next = jb::Scene::create();
        StartLoading* loading = StartLoading::createWithNextLayer(StartLoading::kNextMainMenu);
        if (!next || !loading) return;
        next->addChild(loading);
        jb::Director::getInstance()->replaceScene(next);
    }, "handOver", kHandOverDelay);
    return true;
}

// The Android host shows its own splash for these two seconds; a desktop window shows the
// game's title, so that it never looks hung on black.
void LogoLayer::showTitle() {
    jb::Sprite* juice = screen::sprite("main/title0.png");
    juice->setPosition(screen::ref(257, 265));
    addChild(juice, 1);
    jb::Sprite* blade = screen::sprite("main/title1.png");
    blade->setPosition(screen::ref(545, 235));
    addChild(blade, 2);
}
