#pragma once
#include "base/Types.h"

// What the sprite manager asks of the running fight. A fight layer registers itself while it
// exists (setShared(this) when built, setShared(nullptr) when destroyed), so the manager reaches
// it the way the rest of the game reaches GameLayer::sharedGameLayer().

// The level fight (GameLayer).
class LevelFightHooks {
public:
    virtual ~LevelFightHooks() = default;

    virtual void fruitCut(int id, const jb::Vec2& position, float angle) = 0;
    virtual void fruitBomb(int id, const jb::Vec2& position) = 0;
    virtual void flickBomb(int id, const jb::Vec2& position, float angle) = 0;
    virtual void cutPitaya(const jb::Vec2& position, float angle) = 0;
    virtual void showBossHurted() = 0;
    virtual void showPitayaEnd(const jb::Vec2& position) = 0;
    virtual void shake(float duration, int amplitude, float stepTime) = 0;
    virtual bool isBombWeapon() const = 0;
    virtual int getFlickCount() const = 0;
    virtual void subFlickCount() = 0;

    static LevelFightHooks* shared() { return s_shared; }
    static void setShared(LevelFightHooks* hooks) { s_shared = hooks; }

private:
    static inline LevelFightHooks* s_shared = nullptr;
};

// The survival fight (SurvivalLayer).
class SurvivalFightHooks {
public:
    virtual ~SurvivalFightHooks() = default;

    virtual void fruitCut(int id, const jb::Vec2& position, float angle) = 0;
    virtual void missFruit(int id) = 0;

    static SurvivalFightHooks* shared() { return s_shared; }
    static void setShared(SurvivalFightHooks* hooks) { s_shared = hooks; }

private:
    static inline SurvivalFightHooks* s_shared = nullptr;
};
