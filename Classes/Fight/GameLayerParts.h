#pragma once
#include "Fight/GameLayer.h"
#include "GameData/GameConfigData.h"
#include "SpriteObject/MonsterSprite.h"
#include "ToolsFun/ToolsFun.h"

// What the files of GameLayer's definition share (GameLayer.cpp: the fight loop, scoring, the
// end, leaving and the cut effects; GameLayerScreen.cpp: building the screen and its HUD;
// GameLayerModes.cpp: the special modes; GameLayerBosses.cpp: the pitaya and the bosses): the
// fight's ids, times and tags, and a few short helpers. Only those files include it.
namespace gamelayer {

inline constexpr int kFirstBossId = MonsterSprite::kFirstBossId;
inline constexpr int kLastBossId = MonsterSprite::kLastBossId;
inline constexpr int kPitayaId = MonsterSprite::kPitayaId;
inline constexpr int kTimeBomb = 21;
inline constexpr int kScoreBomb = 22;
inline constexpr int kDeadlyBomb = 23;
inline constexpr int kCrazyFruit = 13;
inline constexpr int kFreezeFruit = 14;
inline constexpr int kDoubleFruit = 15;
inline constexpr int kTimeFruit = 10;
inline constexpr int kBombWeaponFruit = MonsterSprite::kBombWeaponFruitId;

inline constexpr float kModeTime = 5;
inline constexpr float kDoubleModeTime = 8;
inline constexpr float kComboWindow = 0.5f;
inline constexpr float kStreakWindow = 10;
inline constexpr int kComboMax = 9;
inline constexpr float kBossBombInterval = 5;
inline constexpr float kLaunchSoundGap = 0.3f;
inline constexpr float kFreezeTimeScale = 0.5f;
inline constexpr float kPitayaTimeScale = 0.05f;
inline constexpr float kPitayaCutTime = 0.3f;
inline constexpr int kBossHitsPerShake = 5;

// Mode banners (reference units): centred, clear of the hero at the left and the score at the
// right; they wait above the screen, drop 100 into their row, and rows lie a banner's height (48)
// and a little more apart.
inline constexpr float kModeTipX = 400;
inline constexpr float kModeTipAboveY = 547;
inline constexpr float kModeTipDrop = 100;
inline constexpr float kModeTipRowStep = 52;

inline constexpr int kFreezeBatchTag = 99;
inline constexpr int kCrazyBatchTag = 98;
// Not 99: that is a blade's tag in the same node, and a lookup by tag finds the first match.
inline constexpr int kSwordBatchTag = 97;
inline constexpr int kSwordTags[3] = {100, 99, 98};
inline constexpr int kDoubleTurnTag = 50;
inline constexpr int kPitayaCutTag = 0x7174;

// Juice colour (droplet batch and splash picture) and droplet count of each monster id.
inline constexpr int kJuiceColour[GameLayer::kMonsterKinds] = {1, 1, 2, 1, 1, 0, 1, 0, 3, 3, 4, 4, 4, 2, 5, 5, 3};
inline constexpr int kJuiceCount[GameLayer::kMonsterKinds] = {20, 12, 12, 15, 15, 15, 20, 20, 25, 15, 20, 20, 30, 25, 25, 25, 5};

inline bool validId(int id) { return id >= 0 && id < GameLayer::kMonsterKinds; }
inline bool isBoss(int id) { return MonsterSprite::isBossId(id); }
inline bool isBomb(int id) { return MonsterSprite::isBombId(id); }

inline void playEffect(EFFECT_NAME effect) { ToolsFun::sharedTools()->playEffect(effect); }

inline GameConfigData* profile() { return GameConfigData::sharedGameConfigData(); }

}  // namespace gamelayer
