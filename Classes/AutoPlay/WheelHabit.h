#pragma once

namespace jb {
class MenuItem;
class Scene;
}  // namespace jb
class LuckySpinLayer;
class MainMenu;

// The bot and the lucky wheel: a player who spins the spins he has. On the main menu it goes to
// the wheel while spins are stored (a player knows from his last visit); on the wheel it spins
// while the count shows spins left and leaves for the main menu when they are spun out. It never
// buys spins.
namespace wheelhabit {

// The luck button of the main menu while spins are stored, or null.
jb::MenuItem* mainMenuButton(const MainMenu* menu);

// The button to press now on the wheel running in scene, or null (no wheel, or the selector is
// running); dwell is set to wait frames.
jb::MenuItem* chooseButton(jb::Scene* scene, int wait, int& dwell);
jb::MenuItem* wheelButton(const LuckySpinLayer* wheel);

}  // namespace wheelhabit
