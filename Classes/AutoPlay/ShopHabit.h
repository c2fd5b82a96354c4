#pragma once
#include <vector>

#include "Menus/ShopRules.h"

namespace jb {
class MenuItem;
class Scene;
}  // namespace jb
class GameOver;
class MainMenu;
class OwnerChoiceLayer;

// The bot's shopping habit, as a player has it: after a won level, when the coins reach the next
// level of the current hero or weapon, it leaves the result for the main menu, opens that screen,
// buys the level with coins and goes back to playing. It only reads what the screens show and
// the profile's amounts, as the shop's own price rules state them.
class ShopHabit {
public:
    struct Purchase {
        OwnerKind kind;
        int id;
        int level;    // the level bought
        int coins;    // what it cost
    };

    ShopHabit();
    ~ShopHabit();
    ShopHabit(const ShopHabit&) = delete;
    ShopHabit& operator=(const ShopHabit&) = delete;

    // The button the habit presses on this screen now (dwell: frames to look first), or null
    // when it has nothing to do here.
    jb::MenuItem* chooseButton(jb::Scene* scene, int wait, int& dwell);

    const std::vector<Purchase>& purchases() const { return m_purchases; }
    int trips() const { return m_trips; }

private:
    jb::MenuItem* onResult(const GameOver* result);
    jb::MenuItem* onMainMenu(const MainMenu* menu);
    jb::MenuItem* onShopScreen(const OwnerChoiceLayer* screen);
    // What the current hero or weapon's next level costs is at hand, and this trip has not been
    // to that screen yet.
    bool wants(OwnerKind kind) const;

    bool m_trip = false;          // on the way to the shop after a win
    bool m_visited[2] = {};       // hero, weapon screens seen on this trip
    bool m_bought = false;        // the upgrade of the screen being shown is done
    int m_levelAtEntry = -1;      // the owner's level and the coins when the screen opened
    int m_coinsAtEntry = 0;
    const OwnerChoiceLayer* m_screen = nullptr;   // compared, never followed
    std::vector<Purchase> m_purchases;
    int m_trips = 0;
};
