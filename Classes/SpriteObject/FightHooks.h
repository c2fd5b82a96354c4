#pragma once
#include "base/Types.h"

// What the sprite manager tells the fight that owns it, and asks of it. The fight hands itself
// to its manager when play starts (FightLayer implements this; each fight overrides what its
// rules use). The level fight uses all of it; survival only the cuts and the misses.
class FightHooks {
public:
    virtual ~FightHooks() = default;

    // A monster cut by the blade (or a boss killed).
    virtual void fruitCut(int id, const jb::Vec2& position, float angle) = 0;
    // Survival: a fruit that left the world uncut.
    virtual void missFruit(int id) = 0;

    // The level fight: a monster blown up (bomb weapon, sword), a bomb batted away, a pitaya or
    // boss hit, the pitaya's end, and the screen shake of the bomb weapon's blast.
    virtual void fruitBomb(int id, const jb::Vec2& position) = 0;
    virtual void flickBomb(int id, const jb::Vec2& position, float angle) = 0;
    virtual void cutPitaya(const jb::Vec2& position, float angle) = 0;
    virtual void showBossHurted() = 0;
    virtual void showPitayaEnd(const jb::Vec2& position) = 0;
    virtual void shake(float duration, int amplitude, float stepTime) = 0;
    // The weapon that blows up everything when its fruit is cut, and the bombs left to bat away.
    virtual bool isBombWeapon() const = 0;
    virtual int getFlickCount() const = 0;
    virtual void subFlickCount() = 0;
};
