#pragma once
#include "base/Ref.h"
#include "scene/Sprite.h"

namespace jb {

// Shows part of a sprite by a percentage (0..100).
// - Bar: the shown part grows from the midpoint (in the sprite, 0..1 each axis) along the axes
//   whose change rate is 1; (midpoint (0, y), rate (1, 0)) fills from the left.
// - Radial: a clockwise sweep around the midpoint starting at twelve o'clock (reversed:
//   counter-clockwise).
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate) { rate_ = rate; }
    const Vec2& getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    void setReverseProgress(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);

    void draw(Renderer& renderer, const AffineTransform& nodeToPixels) override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

}  // namespace jb
