#pragma once
#include <vector>

#include "GameData/DataInitial.h"
#include "scene/Sprite.h"

// A sprite with hit circles (offsets from its position, turning with it).
class MySprite : public jb::Sprite {
public:
    std::vector<BoundRadius>& getBoundRadius() { return m_boundRadius; }
    const std::vector<BoundRadius>& getBoundRadius() const { return m_boundRadius; }

    // Hit points belong to the subclasses that have them; a plain MySprite has none.
    virtual void subHp(float damage);
    virtual void addHp(int amount);

protected:
    std::vector<BoundRadius> m_boundRadius;
};
