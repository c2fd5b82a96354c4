/*
 * Finds which menu screen is a direct child of the scene and hands over to that screen's habit,
 * giving null while an exit dialog lies on it. Nothing is remembered between calls: a page turn or
 * a second press comes from reading the screen again. A habit sets dwell before it looks for a
 * button, so dwell can change even when the result is null.
 */
#include "AutoPlay/MenuWalk.h"

#include <cmath>

#include "AutoPlay/ScreenReading.h"
#include "AutoPlay/WheelHabit.h"
#include "GameData/GameConfigData.h"
#include "Menus/DailyLogin.h"
#include "Menus/ExitLayer.h"
#include "Menus/LevelSelectLayer.h"
#include "Menus/MainMenu.h"
#include "ReferenceFrame.h"
#include "scene/Scene.h"

using namespace screenread;

namespace menuwalk {

jb::MenuItem* chooseButton(jb::Scene* scene, const Dwell& wait, int& dwell) {
    if (const auto* menu = childOfType<MainMenu>(scene)) {
        if (childOfType<ExitLayer>(menu)) return nullptr;
        return mainMenuButton(menu, wait, dwell);
    }
    if (const auto* levels = childOfType<LevelSelectLayer>(scene)) {
        if (childOfType<ExitLayer>(levels)) return nullptr;
        return levelSelectButton(levels, wait, dwell);
    }
    return nullptr;
}

jb::MenuItem* mainMenuButton(const MainMenu* menu, const Dwell& wait, int& dwell) {
    if (const auto* daily = dynamic_cast<const DailyLogin*>(menu->getDailyLayer())) return dailyButton(daily, wait, dwell);
    dwell = wait.menu;
    // Null here means no stored spins or a luck button that takes no press; either way the start
    // button is next.
    if (jb::MenuItem* luck = wheelhabit::mainMenuButton(menu)) return luck;
    return itemByTag(menu->getMenu(), MainMenu::kTagStart);
}

jb::MenuItem* dailyButton(const DailyLogin* daily, const Dwell& wait, int& dwell) {
    dwell = wait.daily;
    return firstPressable(daily);
}

jb::MenuItem* levelSelectButton(const LevelSelectLayer* levels, const Dwell& wait, int& dwell) {
    dwell = wait.levels;
    // The highest level whose button takes a press: the others are grey.
    int target = -1;
    // Only isEnabled is asked, since pressable would also reject a button whose page is off the
    // screen. With levels 0 to 6 enabled the scan stops at 6.
    for (int level = GameConfigData::kLevelCount - 1; level >= 0 && target < 0; --level) {
        const jb::MenuItem* button = levels->getLevelButton(level);
        if (button && button->isEnabled()) target = level;
    }
    if (target < 0) return nullptr;
    const int page = LevelSelectLayer::pageOfLevel(target);
    if (page != levels->getCurPage()) {
        // One arrow press per call: a target two pages away needs a later call to press again.
        const int arrow = page > levels->getCurPage() ? LevelSelectLayer::kTagRight : LevelSelectLayer::kTagLeft;
        return itemByTag(levels->getControlMenu(), arrow);
    }
    // The page must have come to rest under the finger.
    const float rest = -LevelSelectLayer::kPageWidth * gScaleX * float(page);
    if (std::fabs(levels->getScrollContent()->getPositionX() - rest) > 0.5f) return nullptr;
    jb::MenuItem* button = levels->getLevelButton(target);
    return pressable(button) ? button : nullptr;
}

}  // namespace menuwalk
