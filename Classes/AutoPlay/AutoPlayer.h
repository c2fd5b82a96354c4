#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "AutoPlay/BladePlanner.h"
#include "AutoPlay/ItemHabit.h"
#include "AutoPlay/ShopHabit.h"
#include "base/Types.h"

namespace jb {
class MenuItem;
class Node;
class Scene;
}  // namespace jb
class FightLayer;

// The --autoplay bot. Every frame it looks at the running screen as a player would - the
// monsters flying over the fight (a level's or survival's), the buttons of the tip, result and
// card screens - and plays through the touch dispatcher with touch id 0, exactly as the
// window's mouse does. It never calls the game: what happens is what its touches make happen.
//
// In a fight its BladePlanner swipes through fruit, rubs bosses and the pitaya and keeps bombs
// clear of the blade. Around the fight it taps what leads on: tip "skip" (and the gifts and the
// sword guide the tips offer), the free flip and the close button of the card flip, "next" on
// the result of a won level (and of a survival run, where it leads to the menu) and retry after
// a lost one, and resume on a pause screen. On the menus it walks from the main menu through the
// level select into the highest level open to it (MenuWalk), so a plain start plays the game.
// After a won level with coins for the next hero or weapon level it goes shopping (ShopHabit).
// The casual style reacts later, leaves about a third of the fruit alone and reads every
// screen longer. Its own random numbers come from the launch seed; it never draws from the
// game's generator.
class AutoPlayer {
public:
    using Style = BladePlanner::Style;
    static constexpr int kTouchId = 0;

    AutoPlayer(Style style, uint32_t seed);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // One frame: called by the scheduler after the frame's actions, before the game's updates.
    void step(float dt);

    const BladePlanner& planner() const { return m_planner; }
    int taps() const { return m_taps; }

private:
    bool playing(const FightLayer* fight) const;
    void playFight(FightLayer* fight);
    // Taps an item button of the fight instead of this frame's stroke (the finger is up).
    void tapItem(jb::MenuItem* item);
    // The figures of the last frame, now that the director has them.
    void recordFrame();
    void lookAtFight(const FightLayer* fight);
    void useScreens(jb::Scene* scene);
    // The button a player would press on this screen now, or null.
    jb::MenuItem* chooseButton(jb::Scene* scene, int& dwell);
    void pressButton(jb::MenuItem* item, int dwell);
    void apply(const BladePlanner::Step& step);

    BladePlanner m_planner;
    ShopHabit m_shop;
    ItemHabit m_items;
    long m_frame = 0;
    std::vector<SeenMonster> m_seen;
    std::vector<jb::Rect> m_buttons;

    // A tap: the item chosen (compared, never followed), since when, and the finger on it.
    // Milliseconds per frame while a fight is played: the bot's own step, and the game's update
    // (without the bot) and drawing of those frames, for the report.
    std::vector<float> m_botMs, m_fightUpdateMs, m_fightDrawMs;
    std::vector<float> m_fightDrawCalls, m_fightTriangles;
    // A window's present thread: its time on each of those frames (their draw times count only
    // the main thread's part).
    std::vector<float> m_fightPresentMs;
    size_t m_presentsSeen = 0;
    float m_lastBotMs = 0;
    bool m_lastPlayed = false;
    // Every frame from a fight's first frame of play to its end, with the screens pushed over it
    // (tips, the dragon, the boss warning, pause): update and draw without the bot, and the wall
    // time from the frame's start to the next one's.
    std::vector<float> m_fightFrameMs, m_fightFrameWallMs;
    bool m_lastInFight = false;
    std::chrono::steady_clock::time_point m_lastStepAt;

    const jb::MenuItem* m_tapItem = nullptr;
    long m_tapSince = 0;
    long m_tapDown = -1;
    jb::Vec2 m_tapAt;
    int m_taps = 0;
};
