/*
 * Uses the stored spin count to decide whether to visit the wheel, and the count label on the
 * wheel itself to choose between spinning and leaving. A running spin yields no button at all, so
 * the wheel is not left halfway.
 */
#include "AutoPlay/WheelHabit.h"

#include <cstdlib>

#include "AutoPlay/ScreenReading.h"
#include "GameData/GameConfigData.h"
#include "Menus/LuckySpinLayer.h"
#include "Menus/MainMenu.h"
#include "scene/LabelBMFont.h"
#include "scene/Scene.h"

using namespace screenread;

namespace wheelhabit {

jb::MenuItem* mainMenuButton(const MainMenu* menu) {
    if (GameConfigData::sharedGameConfigData()->getLuckyCount() <= 0) return nullptr;
    return itemByTag(menu->getMenu(), MainMenu::kTagLuck);
}

jb::MenuItem* chooseButton(jb::Scene* scene, int wait, int& dwell) {
    const auto* wheel = childOfType<LuckySpinLayer>(scene);
    if (!wheel) return nullptr;
    dwell = wait;
    return wheelButton(wheel);
}

jb::MenuItem* wheelButton(const LuckySpinLayer* wheel) {
    if (wheel->isSpinning()) return nullptr;
    const jb::LabelBMFont* count = wheel->getCountLabel();
    // A missing label or text without a leading number counts as 0 and leads to the leave button;
    // "3" leads to a spin.
    const bool spinsLeft = count && std::atoi(count->getString().c_str()) > 0;
    return itemByTag(wheel->getMainMenu(), spinsLeft ? LuckySpinLayer::kSpinTag : LuckySpinLayer::kLeaveTag);
}

}  // namespace wheelhabit
