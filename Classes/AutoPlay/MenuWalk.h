#pragma once

namespace jb {
class MenuItem;
class Scene;
}  // namespace jb
class DailyLogin;
class LevelSelectLayer;
class MainMenu;

// The bot on the menus: a player who wants to play on. On the main menu it takes the daily
// reward when it is offered, spins the wheel while it has spins (WheelHabit.h) and presses LEVELS
// once the intro is over; on the level select it
// turns to the page of the highest level open to it and presses that level twice (select, then
// start). Each screen's habit is its own function; all of them only read what the screen shows.
namespace menuwalk {

// Frames a player looks at each screen before pressing.
struct Dwell {
    int menu, levels, daily;
};

// The button to press now on the menu screen running in scene, or null; dwell is set to how
// long to look at it first.
jb::MenuItem* chooseButton(jb::Scene* scene, const Dwell& wait, int& dwell);

jb::MenuItem* mainMenuButton(const MainMenu* menu, const Dwell& wait, int& dwell);
jb::MenuItem* dailyButton(const DailyLogin* daily, const Dwell& wait, int& dwell);
jb::MenuItem* levelSelectButton(const LevelSelectLayer* levels, const Dwell& wait, int& dwell);

}  // namespace menuwalk
