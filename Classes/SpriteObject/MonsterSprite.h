#pragma once
#include <string>

#include "SpriteObject/MySprite.h"
#include "actions/Actions.h"
#include "fx/Armature.h"

// Launch of a level-mode monster, from a level event.
struct CreateMInf {
    int monsterId = 0;
    int startX = 0;      // reference units
    int startY = 0;
    float angle = 0;     // degrees, 0 rightwards, 90 straight up
    float speed = 0;     // map units; the flight takes 0.4 of it per second
};

// Launch of a survival fruit.
struct CreateFInf {
    int monsterId = 0;
    int startX = 0;
    int startY = 0;
    float speedX = 0;
    float speedY = 0;
    float gravity = 0;
};

// The boss armature's movements, by index.
enum BossMovement {
    BOSS_IDLE = 0,      // "daiji"
    BOSS_IDLE2,         // "daiji2"
    BOSS_ATTACK1,       // "gongji1"
    BOSS_ATTACK2,       // "gongji2"
    BOSS_HURT,          // "shoushang"
    BOSS_DEATH,         // "siwang"
    BOSS_MOVEMENT_COUNT
};
extern const char* const gBossAction[BOSS_MOVEMENT_COUNT];
// Anchor point of boss 0..3's armature (fractions of the armature).
extern const jb::Vec2 gBossPos[4];

// Everything that flies across the fight: fruits, specials, the pitaya, bosses and bombs.
class MonsterSprite : public MySprite {
public:
    static constexpr int kPitayaId = 16;
    static constexpr int kFirstBossId = 17;
    static constexpr int kLastBossId = 20;
    static constexpr int kBombWeaponFruitId = 9;
    static constexpr float kWanderInterval = 0.25f;

    // Null when the id has no record in the monster table.
    static MonsterSprite* createMonsterById(int id);
    bool initWithId(int id);

    static bool isBossId(int id) { return id >= kFirstBossId && id <= kLastBossId; }
    static bool isBombId(int id) { return id > kLastBossId; }

    int getMonsterId() const { return m_monsterId; }
    int getScore() const { return m_score; }
    int getHp() const { return m_hp; }
    int getMaxHp() const { return m_maxHp; }
    void setHp(int hp) { m_hp = hp; }
    // A blade hit: one point.
    void subHp(float damage = 1) override;
    void addHp(int amount) override;
    void subHpByDamage(int damage) { m_hp -= damage; }
    bool canHurt() const { return m_canHurt; }
    void setCanHurt(bool canHurt) { m_canHurt = canHurt; }
    bool isSword() const { return m_sword; }
    void setSword(bool sword) { m_sword = sword; }
    bool isBoss() const { return isBossId(m_monsterId); }
    bool isPitaya() const { return m_monsterId == kPitayaId; }
    bool isBomb() const { return isBombId(m_monsterId); }

    void setMinf(const CreateMInf& inf);
    void setFinf(const CreateFInf& inf);
    const CreateMInf& getMInf() const { return m_minf; }
    const CreateFInf& getFInf() const { return m_finf; }
    bool isLevelLaunch() const { return m_levelLaunch; }

    // The flight; in level mode the caller has placed the sprite at its start first.
    void startMove();
    void endMove();
    // One step of a boss's wandering.
    void randomMove(float dt);

    void showBossAttack();
    void showBossHurted();
    void showPitayaHurted();
    // The boss armature's movement events.
    void onBossMovementEvent(jb::MovementEventType event, const std::string& movement);
    // The boss movement played last (-1 before any).
    int getBossMovement() const { return m_bossMovement; }
    jb::Armature* getArmature() const { return m_armature; }

private:
    bool initPicture(const std::string& file);
    void playBossMovement(int index, int blendFrames, bool once);
    void stopBossMovement();
    void startLevelFlight();
    void startSurvivalFlight();

    int m_monsterId = -1;
    int m_score = 0;
    int m_hp = 0;
    int m_maxHp = 0;
    bool m_canHurt = true;
    bool m_sword = false;
    bool m_levelLaunch = false;
    CreateMInf m_minf;
    CreateFInf m_finf;
    float m_launchSpeed = 0;
    float m_launchAngle = 0;
    jb::Armature* m_armature = nullptr;   // child; bosses only
    int m_bossMovement = -1;
};

// A ballistic move: from (speed, angle in degrees, gravity) it moves the target for 50 s, on top
// of whatever else moves it.
class MoveBySpeed : public jb::MoveBy {
public:
    static constexpr float kDuration = 50;

    static MoveBySpeed* create(float speed, float angle, float gravity);
    bool init(float speed, float angle, float gravity);
    void startWithTarget(jb::Node* target) override;
    void update(float t) override;
    MoveBySpeed* clone() const override;

    float getSpeedX() const { return m_vx; }
    float getSpeedY() const { return m_vy; }

private:
    float m_speed = 0, m_angle = 0, m_gravity = 0;
    float m_vx = 0, m_vy = 0;
    jb::Vec2 m_origin, m_previous;
};
