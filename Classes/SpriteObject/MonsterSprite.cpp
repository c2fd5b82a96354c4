/*
 * Builds monsters from their data records, sets them moving and runs the bosses' animation states;
 * a separate action, MoveBySpeed, moves a node by speed, angle and gravity. A monster is created
 * by id, given its launch through setMinf or setFinf, and only then started with startMove, which
 * turns the launch numbers into actions. Flights are worked out in reference units and scaled as
 * the actions are made. In a level launch a boss wanders by a scheduled step instead, while its
 * armature's movement events chain the animations and switch m_canHurt.
 */
#include "SpriteObject/MonsterSprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "app/Director.h"
#include "base/Log.h"

// Indexed by the BOSS_ constants, which are also passed to playByIndex, so this order, the
// constants and the order of movements in the armature must agree. Events are recognised by these
// names.
const char* const gBossAction[BOSS_MOVEMENT_COUNT] = {"daiji", "daiji2", "gongji1", "gongji2", "shoushang", "siwang"};
// Armature anchor points, one for each id from kFirstBossId on; a fifth boss needs a fifth entry.
const jb::Vec2 gBossPos[4] = {{0.55f, 0.3f}, {0.5f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.5f}};

namespace {

const char* const kBossPicture = "levelData/tiledMapPng.png";
constexpr float kBossPicturePixels = 4;
constexpr float kOverlaySpin = -50;        // degrees per second
constexpr float kFlightTime = 20;
constexpr float kLevelSpin = 3000;
constexpr float kSurvivalSpin = 3600;
constexpr double kMapSpeedToUnits = 0.4;
constexpr double kResultSpeedToUnits = 0.35;

// Where a boss wanders, and the point it heads for when outside (reference units).
const jb::Rect kWanderArea(100, 40, 600, 400);
const jb::Vec2 kWindowCentre(400, 240);

std::string monsterPicture(int id, int variant) {
    char name[48];
    std::snprintf(name, sizeof name, "monsters/fruit%d_%d.png", id, variant);
    return name;
}

// The test for n keeps the modulo from dividing by zero; an empty range gives 0.
int randomBelow(int n) { return n > 0 ? int(lrand48() % n) : 0; }

}  // namespace

MonsterSprite* MonsterSprite::createMonsterById(int id) {
    auto* monster = new MonsterSprite();
    // The new object holds one reference: an unknown id drops it at once and gives null, success
    // hands it to the autorelease pool, so a caller that keeps the monster must retain it or add
    // it to a parent.
    if (!monster->initWithId(id)) {
        monster->release();
        return nullptr;
    }
    monster->autorelease();
    return monster;
}

bool MonsterSprite::initPicture(const std::string& file) {
    if (initWithFile(file)) return true;
    // A missing picture leaves an empty sprite: the monster still flies and can be cut.
    jb::log("monster picture missing: %s", file.c_str());
    return jb::Sprite::init();
}

bool MonsterSprite::initWithId(int id) {
    const MonsterData* data = DataInitial::initialDataSource()->getMDataById(id);
    if (!data) return false;
    m_monsterId = id;
    m_hp = m_maxHp = data->hp;
    m_score = data->score;
    m_boundRadius = data->bounds;

    if (isBoss()) {
        // The rectangle is given in points, not pixels: at a content scale factor of 2 the 4
        // pixels become a side of 2. This small patch is the boss's own picture; the body is the
        // armature added below.
        float side = kBossPicturePixels / jb::Director::getInstance()->getContentScaleFactor();
        if (!initWithFile(kBossPicture, jb::Rect(0, 0, side, side))) {
            jb::log("monster picture missing: %s", kBossPicture);
            if (!jb::Sprite::init()) return false;
        }
        char name[16];
        std::snprintf(name, sizeof name, "boss%d", id - kFirstBossId);
        // Without its armature files (not loaded by the level's loading screen) a boss has no
        // visible body; its movements are still tracked, so hits follow the movement rules.
        m_armature = jb::Armature::create(name);
        if (m_armature) {
            m_armature->setAnchorPoint(gBossPos[id - kFirstBossId]);
            m_armature->getAnimation()->setMovementEventHandler(
                [this](jb::Armature*, jb::MovementEventType event, const std::string& movement) {
                    onBossMovementEvent(event, movement);
                });
            addChild(m_armature);
        }
        playBossMovement(BOSS_IDLE, 80, true);
        return true;
    }

    // In game kind 0 these monsters are two layers, variant 0 with variant 10 turning above it,
    // and a missing upper layer is simply left out. In other kinds variant 10 alone is the
    // picture, e.g. fruit7_10.png for id 7.
    bool overlay = isBomb() || id == kBombWeaponFruitId;
    if (GameConfigData::sharedGameConfigData()->getGameKind() == 0) {
        if (!initPicture(monsterPicture(id, 0))) return false;
        if (overlay) {
            if (jb::Sprite* turning = jb::Sprite::create(monsterPicture(id, 10))) {
                const jb::Size& size = getContentSize();
                turning->setPosition(size.width / 2, size.height / 2);
                turning->runAction(jb::RepeatForever::create(jb::RotateBy::create(1, kOverlaySpin)));
                addChild(turning, 1);
            }
        }
        return true;
    }
    return initPicture(monsterPicture(id, overlay ? 10 : 0));
}

// Takes exactly one point whatever the argument, and does not stop at 0; addHp likewise has no cap
// at m_maxHp.
void MonsterSprite::subHp(float) { m_hp -= 1; }

void MonsterSprite::addHp(int amount) { m_hp += amount; }

// The last of setMinf and setFinf to be called decides which flight startMove begins. Speed and
// angle are copied because the level flight reads the m_launch fields, while a boss's wandering
// reads m_minf.speed.
void MonsterSprite::setMinf(const CreateMInf& inf) {
    m_minf = inf;
    m_launchSpeed = inf.speed;
    m_launchAngle = inf.angle;
    m_levelLaunch = true;
}

void MonsterSprite::setFinf(const CreateFInf& inf) {
    m_finf = inf;
    m_levelLaunch = false;
}

void MonsterSprite::startMove() {
    if (m_levelLaunch) {
        startLevelFlight();
    } else {
        startSurvivalFlight();
    }
}

void MonsterSprite::startLevelFlight() {
    if (isBoss()) {
        if (m_hp > 0) schedule(&MonsterSprite::randomMove, kWanderInterval);
        return;
    }
    const LevelData* level = GameConfigData::sharedGameConfigData()->getCurLevelInf();
    // Without a current level gravity counts as 0 and the flight is a straight line.
    const float g = level ? level->gravity : 0;
    const double a = double(m_launchAngle) * PI / 180;
    const float vx = float(std::cos(a) * m_launchSpeed * kMapSpeedToUnits);
    const float vy = float(std::sin(a) * m_launchSpeed * kMapSpeedToUnits);
    const float sx = float(m_minf.startX), sy = float(m_minf.startY);

    jb::FiniteTimeAction* flight = nullptr;
    if (g != 0) {
        // Time to the top of the arc. Speed 500 at 90 degrees gives vy = 200; with gravity -100, t
        // is 2, so the jump lasts 4 seconds and peaks at 40000 / 200 = 200 reference units. The
        // height comes out positive only for negative gravity. The landing point is absolute but
        // the jump starts from the sprite's present position, which is not set here.
        const float t = std::fabs(vy) / std::fabs(g);
        jb::Vec2 landing((sx + 2 * vx * t) * gScaleX, sy * gScaleY);
        flight = jb::Sequence::create(
            jb::JumpTo::create(2 * t, landing, (-vy * vy / (2 * g)) * gScaleY, 1),
            jb::MoveBy::create(kFlightTime, jb::Vec2(vx * kFlightTime * gScaleX, -vy * kFlightTime * gScaleY)));
    } else {
        flight = jb::MoveTo::create(
            kFlightTime, jb::Vec2((sx + vx * kFlightTime) * gScaleX, (sy + vy * kFlightTime) * gScaleY));
    }
    runAction(jb::Spawn::create(flight, jb::RotateBy::create(kFlightTime, kLevelSpin)));
}

void MonsterSprite::startSurvivalFlight() {
    const float vx = m_finf.speedX, vy = m_finf.speedY, g = m_finf.gravity;
    setPosition(float(m_finf.startX) * gScaleX, float(m_finf.startY) * gScaleY);
    jb::FiniteTimeAction* flight = nullptr;
    if (g == 0) {
        flight = jb::MoveBy::create(kFlightTime, jb::Vec2(vx * kFlightTime * gScaleX, vy * kFlightTime * gScaleY));
    } else {
        // Survival gravity counts 60-fold, here and in the height's divisor of 120. With vy = 300
        // and g = -5, d is 300 / 300 = 1: a jump of 2 seconds, peaking at 90000 / 600 = 150
        // reference units.
        const float d = std::fabs(vy) / std::fabs(g * 60);
        flight = jb::Sequence::create(
            jb::JumpBy::create(2 * d, jb::Vec2(2 * vx * d * gScaleX, 0), (-vy * vy / (120 * g)) * gScaleY, 1),
            jb::MoveBy::create(kFlightTime, jb::Vec2(vx * kFlightTime * gScaleX, -vy * kFlightTime * gScaleY)));
    }
    runAction(jb::Spawn::create(flight, jb::RotateBy::create(kFlightTime, kSurvivalSpin)));
}

// Ends only the wandering; a flight or a wander step already running as an action goes on.
void MonsterSprite::endMove() { unschedule(&MonsterSprite::randomMove); }

void MonsterSprite::randomMove(float dt) {
    const jb::Rect area(kWanderArea.minX() * gScaleX, kWanderArea.minY() * gScaleY,
                        kWanderArea.size.width * gScaleX, kWanderArea.size.height * gScaleY);
    const jb::Vec2 p = getPosition();
    float dx, dy;
    if (area.containsPoint(p)) {
        // Two draws per axis, one towards each side, so steps lean towards the middle.
        dx = float(randomBelow(int(area.maxX() - p.x + 5)) - randomBelow(int(p.x - area.minX() + 5)));
        dy = float(randomBelow(int(area.maxY() - p.y + 5)) - randomBelow(int(p.y - area.minY() + 5)));
    } else {
        // Outside: straight back towards the middle of the screen.
        dx = kWindowCentre.x * gScaleX - p.x;
        dy = kWindowCentre.y * gScaleY - p.y;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    // Scales the direction to a length of speed * dt, so the draws choose only the heading: speed
    // 60 and dt 0.5 give 30 design units. The move lasts dt, about until the next call.
    const float step = m_minf.speed * dt / length;
    runAction(jb::MoveBy::create(dt, jb::Vec2(dx * step, dy * step)));
}

void MonsterSprite::playBossMovement(int index, int blendFrames, bool once) {
    // Recorded even without an armature, since showBossHurted compares against it.
    m_bossMovement = index;
    if (m_armature) m_armature->getAnimation()->playByIndex(index, blendFrames, once ? 0 : -1);
}

void MonsterSprite::stopBossMovement() {
    if (m_armature) m_armature->getAnimation()->stop();
}

void MonsterSprite::showBossAttack() {
    stopBossMovement();
    playBossMovement(lrand48() % 2 == 0 ? BOSS_ATTACK1 : BOSS_ATTACK2, 50, true);
    m_canHurt = true;
}

void MonsterSprite::showBossHurted() {
    if (m_bossMovement == BOSS_HURT) stopBossMovement();
    playBossMovement(BOSS_HURT, 10, true);
    m_canHurt = false;
}

void MonsterSprite::showPitayaHurted() {
    if (isPitaya()) m_canHurt = false;
}

// After a hit the chain is BOSS_HURT, then BOSS_IDLE2, then BOSS_IDLE, and m_canHurt stays false
// until BOSS_IDLE2 completes. Any event of BOSS_IDLE, not just its end, makes the boss hurtable. A
// movement named in no branch, such as the last in gBossAction, starts nothing after it.
void MonsterSprite::onBossMovementEvent(jb::MovementEventType event, const std::string& movement) {
    if (movement == gBossAction[BOSS_IDLE]) {
        m_canHurt = true;
        return;
    }
    if (event != jb::MovementEventType::Complete) return;
    if (movement == gBossAction[BOSS_IDLE2] || movement == gBossAction[BOSS_ATTACK1] ||
        movement == gBossAction[BOSS_ATTACK2]) {
        stopBossMovement();
        playBossMovement(BOSS_IDLE, 50, false);
        m_canHurt = true;
    } else if (movement == gBossAction[BOSS_HURT]) {
        stopBossMovement();
        playBossMovement(BOSS_IDLE2, 10, true);
    }
}

MoveBySpeed* MoveBySpeed::create(float speed, float angle, float gravity) {
    return jb::createAutoreleased<MoveBySpeed>(speed, angle, gravity);
}

bool MoveBySpeed::init(float speed, float angle, float gravity) {
    m_speed = speed;
    m_angle = angle;
    m_gravity = gravity;
    const double a = double(angle) * PI / 180;
    // Degrees and a launch speed become units per second: 100 at angle 0 gives m_vx = 35.
    m_vx = float(std::cos(a) * speed * kResultSpeedToUnits);
    m_vy = float(std::sin(a) * speed * kResultSpeedToUnits);
    jb::Vec2 delta(kDuration * m_vx, kDuration * m_vy);
    if (gravity != 0) delta.y += 0.5f * gravity * kDuration * kDuration;
    return jb::MoveBy::init(kDuration, delta);
}

void MoveBySpeed::startWithTarget(jb::Node* target) {
    jb::MoveBy::startWithTarget(target);
    m_origin = m_previous = target->getPosition();
}

void MoveBySpeed::update(float t) {
    if (!target_) return;
    // Other actions may move the target as well: follow them.
    m_origin += target_->getPosition() - m_previous;
    jb::Vec2 position = m_origin + jb::Vec2(t * m_vx * kDuration, t * m_vy * kDuration + 0.5f * m_gravity * t * t);
    target_->setPosition(position);
    // Remembers where this action put the target, so the next difference holds only what others
    // moved.
    m_previous = position;
    m_vy += t * m_gravity;
}

// Rebuilt from the creation values, so the copy starts with the full launch speed, not the m_vy
// that update has changed.
MoveBySpeed* MoveBySpeed::clone() const { return create(m_speed, m_angle, m_gravity); }
