#pragma once
#include <vector>

#include "AutoPlay/BladePlanner.h"

namespace jb {
class MenuItem;
}  // namespace jb
class GameLayer;

// The bot and the level fight's items: a player who holds a dragon or a sword (the counter on
// its button shows more than 0) uses each once in the fight, when it pays: the dragon when the
// screen fills with fruit, the sword when it fills again after the dragon's crazy mode (never
// stacked on a running mode, whose button is disabled then). A fight that never fills still sees
// both used, the dragon by its 8th second of play and the sword by its 16th. It never pays with
// diamonds.
class ItemHabit {
public:
    static constexpr int kDragonCrowd = 4;    // fruit in sight
    static constexpr int kSwordCrowd = 3;
    static constexpr long kDragonLatest = 8 * 60;   // frames of play
    static constexpr long kSwordLatest = 16 * 60;

    // A frame of play of fight (what is in sight given): the item button to tap now, or null.
    // A new fight (another layer, or the same one after its end) starts with both unused.
    jb::MenuItem* choose(const GameLayer* fight, const std::vector<SeenMonster>& seen);
    // The fight is over or not shown: the next one starts afresh.
    void leave() { m_fight = nullptr; }
    // The button of that tag was tapped.
    void tapped(int tag);

    int dragonsUsed() const { return m_dragonsUsed; }
    int swordsUsed() const { return m_swordsUsed; }

private:
    const GameLayer* m_fight = nullptr;
    long m_frames = 0;
    bool m_dragonDone = false;
    bool m_swordDone = false;
    int m_dragonsUsed = 0;
    int m_swordsUsed = 0;
};
