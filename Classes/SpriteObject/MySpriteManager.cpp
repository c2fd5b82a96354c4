/*
 * Cut tests, mass operations and removals over a fight's live monsters. The blade tests,
 * explosions and sword pull copy the monster list into a Scratch batch, walk the copy, and collect
 * whatever must go in a second batch that removeAll takes out after the loop. This matters because
 * calls into the fight can come back and change the list mid-scan; a scan checks with contains()
 * whether a copied monster is still listed before working on it. The manager holds one reference
 * to a monster from createMonsterById until removeMonster or the destructor gives it back.
 */
#include "SpriteObject/MySpriteManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "base/Log.h"

namespace {

// The rotation formula's own value of pi.
constexpr float kRotationPi = 3.1415925f;
constexpr float kSwordPullTime = 0.5f;

// How far outside its circles the blade still hits a monster, and how far it must be to re-arm.
int insideGrowth() { return int(35 * gScaleY); }
// Truncated to whole units: gScaleY 1.5 gives 1, and a scale below 1 gives 0.
int clearGrowth() { return int(gScaleY); }
constexpr float kClearMargin = 5;

}  // namespace

jb::Rect MySpriteManager::worldRect() {
    // Computed once, on the first call, so gScaleX and gScaleY must have their final values by
    // then. At scale 1 it spans x -200 to 1000 and y -200 to 680.
    static const jb::Rect world(float(int(-200 * gScaleX)), float(int(-200 * gScaleY)), float(int(1200 * gScaleX)),
                                float(int(880 * gScaleY)));
    return world;
}

// Smaller than worldRect: at scale 1 it spans x -60 to 860 and y -60 to 540. A monster can
// therefore be out of reach of the mass operations and still be flying.
jb::Rect MySpriteManager::windowRect() { return jb::Rect(-60 * gScaleX, -60 * gScaleY, 920 * gScaleX, 600 * gScaleY); }

jb::Vec2 MySpriteManager::swordCentre() { return jb::Vec2(400 * gScaleX, 240 * gScaleY); }

float MySpriteManager::swordRadius() { return 200 * gScaleX; }

MySpriteManager::Scratch::Scratch(MySpriteManager& manager) : m_manager(manager) {
    // The batches work as a stack, with m_scratchInUse as its depth. They are held by unique_ptr
    // so that growing m_scratch in a nested scan doesn't move a batch an outer scan is using.
    if (manager.m_scratchInUse == manager.m_scratch.size()) manager.m_scratch.push_back(std::make_unique<Batch>());
    m_batch = manager.m_scratch[manager.m_scratchInUse++].get();
}

MySpriteManager::Scratch::~Scratch() {
    // Clearing drops the references but keeps the batch for the next scan. The counter assumes
    // that Scratch objects end in reverse order of creation, as locals do.
    m_batch->clear();
    --m_manager.m_scratchInUse;
}

MySpriteManager::~MySpriteManager() {
    std::vector<MonsterSprite*> monsters;
    // The list is emptied first, so anything that asks the manager during the teardown finds no
    // monsters.
    monsters.swap(m_monsters);
    for (MonsterSprite* monster : monsters) {
        monster->stopAllActions();
        if (monster->getParent()) monster->removeFromParentAndCleanup(true);
        monster->release();
    }
}

MonsterSprite* MySpriteManager::createMonsterById(int id) {
    if (!DataInitial::initialDataSource()->getMDataById(id)) {
        jb::log("data get error!");
        assert(false && "data get error!");
        return nullptr;
    }
    MonsterSprite* monster = MonsterSprite::createMonsterById(id);
    if (!monster) return nullptr;
    // This reference belongs to m_monsters and keeps the monster alive before the caller has given
    // it a parent.
    monster->retain();
    m_monsters.push_back(monster);
    return monster;
}

MonsterSprite* MySpriteManager::launchMonster(int id, const CreateMInf& inf, jb::Node* parent, int z) {
    MonsterSprite* monster = createMonsterById(id);
    if (!monster) return nullptr;
    parent->addChild(monster, z);
    // The launch description and the scaled start position must both be set before startMove,
    // which begins the flight from them.
    monster->setMinf(inf);
    monster->setPosition(float(inf.startX) * gScaleX, float(inf.startY) * gScaleY);
    monster->startMove();
    return monster;
}

void MySpriteManager::snapshot(Batch& out) const {
    out.clear();
    for (MonsterSprite* monster : m_monsters) out.emplace_back(monster);
}

bool MySpriteManager::contains(const MonsterSprite* monster) const {
    return std::find(m_monsters.begin(), m_monsters.end(), monster) != m_monsters.end();
}

void MySpriteManager::removeMonster(MonsterSprite* monster, bool stopActions) {
    auto found = std::find(m_monsters.begin(), m_monsters.end(), monster);
    // A monster no longer listed is skipped without being dereferenced, so a batch may name one
    // that a callback has already removed, and the list's reference is released just once.
    if (found == m_monsters.end()) return;
    m_monsters.erase(found);
    if (stopActions) monster->stopAllActions();
    if (monster->getParent()) monster->removeFromParentAndCleanup(true);
    monster->release();
}

void MySpriteManager::removeAll(Batch& batch, bool stopActions) {
    for (auto& monster : batch) removeMonster(monster.get(), stopActions);
}

jb::Vec2 MySpriteManager::getRotateCenterPosOnLayer(const jb::Node* sprite, const jb::Vec2& offset) {
    const jb::Vec2 position = sprite->getPosition();
    // Besides being a shortcut, this keeps the division by length below from dividing by zero.
    if (offset.x == 0 && offset.y == 0) return position;
    const float length = offset.length();
    // asin covers just the right half of the circle, so an offset to the left is mirrored with pi
    // - a. The clamp keeps rounding from pushing the ratio past 1, where asin has no result.
    float a = std::asin(std::clamp(offset.y / length, -1.f, 1.f));
    if (offset.x < 0) a = kRotationPi - a;
    // Node rotation runs clockwise in degrees while the angle here runs counterclockwise, hence
    // the 360 minus. Offset (10, 0) at rotation 90 gives 270 degrees, so the centre lies 10 below
    // the position.
    a += (360 - sprite->getRotation()) * kRotationPi / 180;
    return position + jb::Vec2(length * std::cos(a), length * std::sin(a));
}

bool MySpriteManager::getTouchPosWithSprite(const jb::Vec2& point, const MySprite* sprite) const {
    // At gScaleY 1 a circle of radius 30 is hit up to and including distance 65. A sprite without
    // circles can't be hit.
    const float growth = float(insideGrowth());
    for (const BoundRadius& circle : sprite->getBoundRadius()) {
        jb::Vec2 centre = getRotateCenterPosOnLayer(sprite, circle.offset);
        if (point.distance(centre) <= growth + circle.radius) return true;
    }
    return false;
}

bool MySpriteManager::touchPosOutOfSprite(const jb::Vec2& point, const MySprite* sprite) const {
    const float growth = float(clearGrowth());
    for (const BoundRadius& circle : sprite->getBoundRadius()) {
        jb::Vec2 centre = getRotateCenterPosOnLayer(sprite, circle.offset);
        // The point must be clear of all the circles. With gScaleY 1 and radius 30 that means a
        // distance above 36; a sprite without circles counts as left.
        if (point.distance(centre) - kClearMargin <= growth + circle.radius) return false;
    }
    return true;
}

bool MySpriteManager::spriteInWin(const jb::Node* sprite) const {
    return sprite->getBoundingBox().intersects(windowRect());
}

bool MySpriteManager::spriteOutOfScreen(const jb::Node* sprite) const {
    return !sprite->getBoundingBox().intersects(worldRect());
}

bool MySpriteManager::spriteInSword(const jb::Vec2& point) const {
    return point.distance(swordCentre()) < swordRadius();
}

void MySpriteManager::getMonsterWithTouchPos(const jb::Vec2& point, float angle) {
    Scratch scan(*this), cut(*this);
    snapshot(*scan);
    bool detonate = false;
    for (auto& held : *scan) {
        MonsterSprite* monster = held.get();
        // A score callback may already have taken it away.
        if (!contains(monster)) continue;
        if (!getTouchPosWithSprite(point, monster) || !monster->canHurt()) continue;
        ++m_bladeHits;
        // Id and position are copied before the fight is told anything, so the reports below don't
        // depend on what a callback does to the monster.
        const int id = monster->getMonsterId();
        const jb::Vec2 position = monster->getPosition();
        if (monster->isPitaya()) {
            m_fight.cutPitaya(position, angle);
            monster->showPitayaHurted();
            continue;
        }
        if (monster->isBoss()) {
            // A boss with more than 1 point loses one and stays. At 1 the blow finishes it: its
            // movement ends and it is reported as cut like a fruit.
            if (monster->getHp() > 1) {
                monster->subHp();
                monster->showBossHurted();
                m_fight.showBossHurted();
            } else {
                monster->endMove();
                cut->emplace_back(monster);
                m_fight.fruitCut(id, position, angle);
            }
            continue;
        }
        if (id == MonsterSprite::kBombWeaponFruitId && m_fight.isBombWeapon()) {
            cut->emplace_back(monster);
            m_fight.fruitCut(id, position, angle);
            detonate = true;
            // The scan stops here, since the explosion after the loop deals with the other
            // monsters in the window.
            break;
        }
        // Each call bats away at most one bomb and uses one flick for it. With no flicks left, a
        // bomb falls through to the ordinary cut below.
        if (monster->isBomb() && m_fight.getFlickCount() > 0) {
            cut->emplace_back(monster);
            m_fight.subFlickCount();
            m_fight.flickBomb(id, position, angle);
            break;
        }
        cut->emplace_back(monster);
        m_fight.fruitCut(id, position, angle);
    }
    removeAll(*cut, false);
    // Detonation waits until the cut fruit is out of the list; otherwise bombAllMonster would find
    // it again and report it a second time.
    if (detonate) {
        bombAllMonster();
        m_fight.shake(0.8f, 4, 0.05f);
    }
}

void MySpriteManager::MonsterOutOfTouchPos(const jb::Vec2& point) {
    for (MonsterSprite* monster : m_monsters)
        if (!monster->canHurt() && touchPosOutOfSprite(point, monster)) monster->setCanHurt(true);
}

void MySpriteManager::getFruitWithTouchPos(const jb::Vec2& point, float angle) {
    // Checked before the scan, so a stopped manager neither counts hits nor removes fruit here.
    if (m_stopped) return;
    Scratch scan(*this), cut(*this);
    snapshot(*scan);
    for (auto& held : *scan) {
        MonsterSprite* monster = held.get();
        if (!contains(monster) || !getTouchPosWithSprite(point, monster)) continue;
        ++m_bladeHits;
        cut->emplace_back(monster);
        m_fight.fruitCut(monster->getMonsterId(), monster->getPosition(), angle);
    }
    removeAll(*cut, false);
}

void MySpriteManager::deleteOutOfWorldSps() {
    Scratch gone(*this);
    const bool survival = GameConfigData::sharedGameConfigData()->getGameKind() == 1;
    for (MonsterSprite* monster : m_monsters)
        if (spriteOutOfScreen(monster)) gone->emplace_back(monster);
    // Misses are reported from the batch, not from m_monsters, because missFruit may change the
    // list. Outside game kind 1, or once stopped, the monsters still go, but silently.
    if (survival && !m_stopped)
        for (auto& monster : *gone) m_fight.missFruit(monster->getMonsterId());
    removeAll(*gone, true);
}

void MySpriteManager::bombAllMonster() {
    Scratch scan(*this), blown(*this);
    snapshot(*scan);
    for (auto& held : *scan) {
        MonsterSprite* monster = held.get();
        if (!contains(monster) || !spriteInWin(monster)) continue;
        if (monster->isPitaya() || monster->isBoss()) {
            // An explosion wears a pitaya or boss down to 1 point and no further, so it never
            // finishes one off.
            if (monster->getHp() > 1) monster->subHp();
            continue;
        }
        blown->emplace_back(monster);
        m_fight.fruitBomb(monster->getMonsterId(), monster->getPosition());
    }
    removeAll(*blown, false);
}

void MySpriteManager::cutFruitWithSword() {
    Scratch scan(*this), blown(*this);
    snapshot(*scan);
    for (auto& held : *scan) {
        MonsterSprite* monster = held.get();
        if (!contains(monster)) continue;
        const int id = monster->getMonsterId();
        // Bombs blow up wherever they are, even outside the window. Fruits with ids below 16 must
        // be in the window, and the pitaya (16) and bosses (17 to 20) are left alone.
        if (monster->isBomb()) {
            blown->emplace_back(monster);
            m_fight.fruitBomb(id, monster->getPosition());
        } else if (id < MonsterSprite::kPitayaId && spriteInWin(monster)) {
            // The mark lets clearSwordMonsters find the fruits that are still being pulled in.
            monster->setSword(true);
            if (spriteInSword(monster->getPosition())) {
                monster->stopAllActions();
                blown->emplace_back(monster);
                m_fight.fruitBomb(id, monster->getPosition());
            } else {
                monster->runAction(jb::MoveTo::create(kSwordPullTime, swordCentre()));
            }
        }
    }
    removeAll(*blown, false);
}

// Takes the marked monsters away without telling the fight, so they bring no cut or miss report.
void MySpriteManager::clearSwordMonsters() {
    Scratch pulled(*this);
    for (MonsterSprite* monster : m_monsters)
        if (monster->isSword()) pulled->emplace_back(monster);
    removeAll(*pulled, false);
}

void MySpriteManager::clearAllMonsters() {
    Scratch all(*this);
    snapshot(*all);
    removeAll(*all, false);
}

void MySpriteManager::endPitaya() {
    Scratch scan(*this);
    snapshot(*scan);
    for (auto& held : *scan) {
        MonsterSprite* monster = held.get();
        if (!contains(monster) || !monster->isPitaya()) continue;
        m_fight.showPitayaEnd(monster->getPosition());
        // Removing inside the loop is possible because the loop walks the copy, which also keeps
        // the monster alive until the scan ends.
        removeMonster(monster, false);
    }
}

void MySpriteManager::subBossHp(int damage) {
    Scratch scan(*this), dead(*this);
    snapshot(*scan);
    for (auto& held : *scan) {
        MonsterSprite* monster = held.get();
        if (!contains(monster) || !monster->isBoss()) continue;
        // Damage may take the points below 1 in one blow: 3 points less 5 leaves -2. The boss then
        // stays until the next call, which takes the other branch and removes it, whether or not
        // it can be hurt at that moment.
        if (monster->getHp() > 1) {
            if (!monster->canHurt()) continue;
            monster->subHpByDamage(damage);
            monster->showBossHurted();
            m_fight.showBossHurted();
        } else {
            monster->endMove();
            dead->emplace_back(monster);
            m_fight.fruitCut(monster->getMonsterId(), monster->getPosition(), 0);
        }
    }
    removeAll(*dead, true);
}

void MySpriteManager::setBossHp(int hp) {
    for (MonsterSprite* monster : m_monsters)
        if (monster->isBoss()) monster->setHp(hp);
}

void MySpriteManager::setBossCanHurted(bool canHurt) {
    for (MonsterSprite* monster : m_monsters)
        if (monster->isBoss()) monster->setCanHurt(canHurt);
}

void MySpriteManager::playBossAttack() {
    Scratch scan(*this);
    snapshot(*scan);
    for (auto& held : *scan)
        if (held->isBoss()) held->showBossAttack();
}

// With several pitayas the earliest created one is returned. The pointer carries no reference of
// its own, so a caller that keeps it must retain it.
MonsterSprite* MySpriteManager::getPitaya() const {
    for (MonsterSprite* monster : m_monsters)
        if (monster->isPitaya()) return monster;
    return nullptr;
}
