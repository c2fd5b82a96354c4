/*
 * Runs a shopping trip as a small state machine driven by whichever screen is up: a won result
 * starts it, the main menu leads to each shop screen worth a visit, and the main menu ends it when
 * none is left. m_trip makes the main menu and level select answer only during a trip, while
 * m_visited limits a trip to one visit per kind. Null leaves the screen to the caller's other
 * habits.
 */
#include "AutoPlay/ShopHabit.h"

#include "AutoPlay/ScreenReading.h"
#include "Fight/FightLayer.h"
#include "GameData/GameConfigData.h"
#include "Menus/CoinLayer.h"
#include "Menus/ExitLayer.h"
#include "Menus/LevelSelectLayer.h"
#include "Menus/MainMenu.h"
#include "Menus/OwnerChoiceLayer.h"
#include "Menus/OwnerStyle.h"
#include "Menus/OwnerUpLayer.h"
#include "Menus/OwnerViewLayer.h"
#include "Survival/CardLayer.h"
#include "Survival/GameOver.h"
#include "base/Report.h"
#include "scene/Scene.h"

using namespace screenread;

namespace {

int slot(OwnerKind kind) { return kind == OwnerKind::Hero ? 0 : 1; }

}  // namespace

ShopHabit::ShopHabit() {
    // The callback captures this, so the destructor has to remove the section before the members
    // it reads are gone.
    jb::Report::instance().setSection("shopping", [this] {
        nlohmann::ordered_json bought = nlohmann::ordered_json::array();
        for (const Purchase& p : m_purchases) {
            bought.push_back({{"kind", p.kind == OwnerKind::Hero ? "hero" : "weapon"},
                              {"id", p.id},
                              {"level", p.level},
                              {"coins", p.coins}});
        }
        return nlohmann::ordered_json{{"trips", m_trips}, {"purchases", bought}};
    });
}

ShopHabit::~ShopHabit() { jb::Report::instance().removeSection("shopping"); }

bool ShopHabit::wants(OwnerKind kind) const {
    return !m_visited[slot(kind)] && shop::canAffordNextLevel(kind, shop::current(kind));
}

jb::MenuItem* ShopHabit::chooseButton(jb::Scene* scene, int wait, int& dwell) {
    dwell = wait;
    if (const auto* screen = childOfType<OwnerChoiceLayer>(scene)) return onShopScreen(screen);
    // Forgetting the screen once it is no longer shown makes the next one count as a new entry,
    // even if it is allocated at the same address.
    m_screen = nullptr;
    if (const FightLayer* fight = FightLayer::sharedFightLayer(); fight && fight->getParent() == scene) {
        if (const auto* result = childOfType<GameOver>(fight)) return onResult(result);
        return nullptr;
    }
    if (!m_trip) return nullptr;
    if (const auto* menu = childOfType<MainMenu>(scene)) return onMainMenu(menu);
    if (const auto* levels = childOfType<LevelSelectLayer>(scene)) {
        if (childOfType<ExitLayer>(levels)) return nullptr;
        return itemByTag(levels->getControlMenu(), LevelSelectLayer::kTagExit);
    }
    return nullptr;
}

jb::MenuItem* ShopHabit::onResult(const GameOver* result) {
    // Only where a player would press "next" after a win: no card flip, no gift over the result.
    if (result->getGameKind() != 0 || result->getResult().stars <= 0) return nullptr;
    if (childOfType<CardLayer>(result)) return nullptr;
    if (const jb::Node* gift = result->getChildByTag(GameOver::kTagGift); gift && gift != result->getPanel())
        return nullptr;
    // The next button is never pressed here; that it takes a press is the condition for leaving
    // through the menu button.
    if (!itemByTag(result->getButtonMenu(), GameOver::kTagNext)) return nullptr;
    if (!m_trip) {
        // wants() reads these flags, so they must be cleared before it is asked. The m_trip test
        // keeps later frames on the same result from clearing them again or counting a second
        // trip.
        m_visited[0] = m_visited[1] = false;
        if (!wants(OwnerKind::Hero) && !wants(OwnerKind::Weapon)) return nullptr;
        m_trip = true;
        ++m_trips;
    }
    return itemByTag(result->getButtonMenu(), GameOver::kTagMenu);
}

jb::MenuItem* ShopHabit::onMainMenu(const MainMenu* menu) {
    if (menu->getDailyLayer() || childOfType<ExitLayer>(menu) || menu->isIntroRunning()) return nullptr;
    if (wants(OwnerKind::Hero)) return itemByTag(menu->getMenu(), MainMenu::kTagHero);
    if (wants(OwnerKind::Weapon)) return itemByTag(menu->getMenu(), MainMenu::kTagWeapon);
    // Nothing more to buy: the walk to the levels takes over.
    m_trip = false;
    return nullptr;
}

jb::MenuItem* ShopHabit::onShopScreen(const OwnerChoiceLayer* screen) {
    const OwnerKind kind = screen->style().kind;
    const int id = shop::current(kind);
    const int coins = GameConfigData::sharedGameConfigData()->getCoin();
    if (screen != m_screen) {
        m_screen = screen;
        // Marked on arrival, not on purchase, so a visit that buys nothing still lets the trip
        // end.
        m_visited[slot(kind)] = true;
        m_bought = false;
        m_levelAtEntry = shop::level(kind, id);
        m_coinsAtEntry = coins;
    }
    // A purchase is recognised by its effect, the level rising above the one at entry. Entering at
    // level 2 with 1000 coins and now seeing level 3 with 700 records level 3 for 300 coins;
    // m_bought then stops a second record and turns the presses below towards the exits.
    if (!m_bought && shop::level(kind, id) > m_levelAtEntry) {
        m_bought = true;
        m_purchases.push_back({kind, id, shop::level(kind, id), m_coinsAtEntry - coins});
    }
    // The exchange opens only when coins are short; it is closed at once.
    if (const auto* exchange = childOfType<CoinLayer>(screen->getParent()))
        return pressable(exchange->getCloseButton()) ? exchange->getCloseButton() : nullptr;
    // While buy holds, the presses go from the owner's button to the dialog's upgrade button. Once
    // it is false, through a purchase or too few coins, the dialog is left first and then the
    // screen.
    const bool buy = !m_bought && shop::canAffordNextLevel(kind, id);
    if (const OwnerUpLayer* dialog = screen->getDialog()) {
        jb::MenuItem* button = buy ? dialog->getUpButton() : dialog->getExitButton();
        return pressable(button) ? button : nullptr;
    }
    jb::MenuItem* button = buy ? screen->getView()->getButton(id) : screen->getExitButton();
    return pressable(button) ? button : nullptr;
}
