#pragma once
#include <cstdlib>
#include <string>

#include "../fightscreens/ScreenTestSupport.h"
#include "Menus/ExitLayer.h"
#include "Menus/LevelSelectLayer.h"
#include "Menus/MainMenu.h"
#include "ToolsFun/ToolsFun.h"
#include "fx/ArmatureDataCache.h"
#include "scene/Transition.h"
#include "platform/UserDefault.h"

// The menus on the headless director, each built the way the start-up loading screen builds it:
// alone in a new scene that replaces the running one.
class MenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ToolsFun::sharedTools()->readXmlData();
        jb::ArmatureDataCache::getInstance()->addArmatureFileInfo("main/girl.png", "main/girl.plist", "main/girl.xml");
        setDailyCollected(true);
    }

    // Today's daily reward already collected (no dialog), or not.
    void setDailyCollected(bool collected) {
        ToolsFun* tools = ToolsFun::sharedTools();
        const int month = std::atoi(tools->getSystemMonth().c_str());
        const int day = std::atoi(tools->getSystemData().c_str());
        profile()->setDailyData(month, collected ? day : (day == 1 ? 2 : day - 1), 2);
    }

    template <class T>
    static T* layerOf(const jb::Node* node) {
        if (!node) return nullptr;
        for (jb::Node* child : node->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    template <class T>
    static T* running() {
        jb::Scene* scene = director()->getRunningScene();
        return dynamic_cast<jb::TransitionScene*>(scene) ? nullptr : layerOf<T>(scene);
    }

    template <class T>
    T* show() {
        jb::Scene* scene = T::scene();
        EXPECT_NE(scene, nullptr);
        director()->replaceScene(scene);
        step();
        return layerOf<T>(scene);
    }
    MainMenu* showMenu() { return show<MainMenu>(); }
    LevelSelectLayer* showLevels() { return show<LevelSelectLayer>(); }

    // Finger down and up on a button, in one frame.
    void press(const jb::Node* item) {
        ASSERT_NE(item, nullptr);
        const jb::Vec2 at = item->getParent()->convertToWorldSpace(item->getPosition());
        director()->getTouchDispatcher().injectTouchDown(0, at.x, at.y);
        director()->getTouchDispatcher().injectTouchUp(0, at.x, at.y);
        step();
    }
    void drag(float x0, float y, float x1, int frames) {
        jb::TouchDispatcher& touches = director()->getTouchDispatcher();
        touches.injectTouchDown(0, x0, y);
        for (int i = 1; i <= frames; ++i) {
            touches.injectTouchMove(0, x0 + (x1 - x0) * float(i) / float(frames), y);
            step();
        }
        touches.injectTouchUp(0, x1, y);
        step();
    }
    static jb::Node* menuItem(const MainMenu* menu, int tag) { return menu->getMenu()->getChildByTag(tag); }
};

// Menu tests of screens that keep values in the key-value store ("speedUp", "rewardIndex"): the
// store is read afresh before and after each, so no test sees another's values.
class MenuTestWithSettings : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        jb::UserDefault::instance().reload();
    }
    void TearDown() override {
        MenuTest::TearDown();
        jb::UserDefault::instance().reload();
    }
};
