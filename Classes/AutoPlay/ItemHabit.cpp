/*
 * Picks at most one item button per frame from the fruit count, the frames counted since this
 * fight was first seen, and the counters on the buttons. choose() marks nothing as used, so it can
 * offer the same button again until the caller reports the press through tapped().
 */
#include "AutoPlay/ItemHabit.h"

#include <algorithm>

#include "AutoPlay/ScreenReading.h"
#include "Fight/GameLayer.h"
#include "scene/LabelBMFont.h"

using namespace screenread;

namespace {

// What the counter on a button shows.
bool holds(const jb::LabelBMFont* counter) {
    return counter && shown(counter) && !counter->getString().empty() && counter->getString() != "0";
}

}  // namespace

jb::MenuItem* ItemHabit::choose(const GameLayer* fight, const std::vector<SeenMonster>& seen) {
    if (fight != m_fight) {
        m_fight = fight;
        m_frames = 0;
        m_dragonDone = m_swordDone = false;
    }
    ++m_frames;
    const int fruit = int(std::count_if(seen.begin(), seen.end(),
                                        [](const SeenMonster& m) { return m.kind == SeenMonster::Kind::Fruit; }));
    const jb::Menu* menu = fight->getItemMenu();
    jb::MenuItem* dragon = itemByTag(menu, GameLayer::kTagDragon);
    jb::MenuItem* sword = itemByTag(menu, GameLayer::kTagSword);
    const bool wantsDragon = !m_dragonDone && holds(fight->getDragonLabel());
    if (wantsDragon && dragon && (fruit >= kDragonCrowd || m_frames >= kDragonLatest)) return dragon;
    // After the dragon (or without one), once a crazy mode is over: its button takes presses again.
    const bool wantsSword = !m_swordDone && holds(fight->getSwordLabel());
    // itemByTag gives null for a disabled button, so a null dragon holds the sword back even when
    // no dragons are held. With dragon counter "0", 3 fruit and a pressable dragon button, the
    // sword goes at once.
    if (wantsSword && !wantsDragon && dragon && (fruit >= kSwordCrowd || m_frames >= kSwordLatest)) return sword;
    return nullptr;
}

void ItemHabit::tapped(int tag) {
    if (tag == GameLayer::kTagDragon) {
        m_dragonDone = true;
        ++m_dragonsUsed;
    } else {
        m_swordDone = true;
        ++m_swordsUsed;
    }
}
