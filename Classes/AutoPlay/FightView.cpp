/*
 * Turns the monster sprites of a fight into the plain SeenMonster records that
 * BladePlanner::observe() takes, leaving out those that are hidden or off the screen.
 */
#include "AutoPlay/FightView.h"

#include "SpriteObject/MonsterSprite.h"
#include "SpriteObject/MySpriteManager.h"

namespace {

constexpr jb::Rect kScreen(0, 0, BladePlanner::kScreenW, BladePlanner::kScreenH);

// The bomb test comes first, so a sprite that answered to several kinds would still count as a
// bomb.
SeenMonster::Kind kindOf(const MonsterSprite* m) {
    if (m->isBomb()) return SeenMonster::Kind::Bomb;
    if (m->isBoss()) return SeenMonster::Kind::Boss;
    if (m->isPitaya()) return SeenMonster::Kind::Pitaya;
    return SeenMonster::Kind::Fruit;
}

}  // namespace

void seeMonsters(const std::vector<MonsterSprite*>& monsters, std::vector<SeenMonster>& out) {
    out.clear();
    for (const MonsterSprite* m : monsters) {
        const jb::Vec2 at = m->getPosition();
        // A boss's own picture is a speck; its body is the armature around its position.
        const bool visible = m->isBoss() ? kScreen.containsPoint(at) : m->boundingBox().intersects(kScreen);
        if (!visible || !m->isVisible() || !m->getParent() || !m->getParent()->isVisible()) continue;
        SeenMonster s;
        // The sprite's address is the key; it is compared, not followed.
        s.key = m;
        s.kind = kindOf(m);
        s.value = m->getScore();
        s.position = at;
        for (const BoundRadius& b : m->getBoundRadius()) {
            if (s.circleCount == SeenMonster::kMaxCircles) break;
            // The centre is a place on the layer, so the position is taken away to leave an
            // offset. Circles beyond kMaxCircles are dropped.
            s.circles[size_t(s.circleCount++)] = {MySpriteManager::getRotateCenterPosOnLayer(m, b.offset) - at, b.radius};
        }
        out.push_back(s);
    }
}
