/*
 * Draws part of a sprite's picture in proportion to a percentage, either as a rectangle or as a
 * pie slice. The sprite supplies the texture, quad, colour and blend mode at draw time, while this
 * node supplies the transform and its displayed colour. Both shapes are worked out in a unit
 * square, and QuadMap turns its points into vertices, so positions and texture coordinates are cut
 * alike.
 */
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace jb {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) {
        log("progress timer: no sprite");
        return false;
    }
    // Written without the setter; the setContentSize() call inside setSprite() marks the transform
    // dirty afterwards.
    anchor_ = {0.5f, 0.5f};
    setSprite(sprite);
    return true;
}

// The size is copied at this moment, so a later change of the sprite's size needs another call.
// Null gives the default size and makes draw() return early.
void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

namespace {
// The u and v entries are ordered (0,0), (1,0), (0,1), (1,1) in (s, t). Blending all four corners
// also handles texture regions stored rotated.
struct QuadMap {
    Vec2 min, max;
    float u[4], v[4];
    // (s, t) in 0..1 of the quad -> a vertex
    Vertex at(float s, float t, const AffineTransform& m, Color4B c) const {
        Vec2 p = m.apply({min.x + (max.x - min.x) * s, min.y + (max.y - min.y) * t});
        float bu = u[0] + (u[1] - u[0]) * s, tu = u[2] + (u[3] - u[2]) * s;
        float bv = v[0] + (v[1] - v[0]) * s, tv = v[2] + (v[3] - v[2]) * s;
        return {p.x, p.y, c.r, c.g, c.b, c.a, bu + (tu - bu) * t, bv + (tv - bv) * t};
    }
};

// Clockwise angle from twelve o'clock of the direction (dx, dy).
float sweepAngle(float dx, float dy) {
    // The swapped arguments measure from the y axis: (1, 0) gives a quarter turn, and (-1, 0)
    // gives -pi/2, which wraps to three quarters.
    float a = std::atan2(dx, dy);
    return a < 0 ? a + 2 * float(M_PI) : a;
}

// Where the ray from c at clockwise angle a leaves the unit square.
Vec2 boundaryHit(Vec2 c, float a) {
    float dx = std::sin(a), dy = std::cos(a);
    float t = 1e9f;
    // The nearest wall ahead wins, and the thresholds avoid dividing by almost zero. From (0.5,
    // 0.5) at pi/4 both walls give t of about 0.707, hence the corner (1, 1).
    if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    return {std::clamp(c.x + dx * t, 0.f, 1.f), std::clamp(c.y + dy * t, 0.f, 1.f)};
}
}  // namespace

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& t) {
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
    QuadMap q;
    sprite_->getQuad(q.min, q.max, q.u, q.v);
    const Color3B& sc = sprite_->getColor();
    Color3B tint{uint8_t(sc.r * displayedColor_.r / 255), uint8_t(sc.g * displayedColor_.g / 255),
                 uint8_t(sc.b * displayedColor_.b / 255)};
    Color4B c = Renderer::vertexColor(tint, uint8_t(sprite_->getOpacity() * displayedOpacity_ / 255));
    const float alpha = percentage_ / 100.f;
    Texture2D* texture = sprite_->getTexture();
    BlendFunc blend = sprite_->getBlendFunc();

    if (type_ == Type::Bar) {
        // A rate of 0 keeps that axis full; any other value makes it follow the percentage. At
        // 25%, midpoint x 0 covers 0 to 0.25, 0.5 covers 0.375 to 0.625, and 1 covers 0.75 to 1.
        float fx = rate_.x != 0 ? alpha : 1.f, fy = rate_.y != 0 ? alpha : 1.f;
        float x0 = midpoint_.x * (1 - fx), x1 = x0 + fx;
        float y0 = midpoint_.y * (1 - fy), y1 = y0 + fy;
        if (reverse_) {
            // The part outside the midpoint-grown region instead: shrink from the other side.
            x0 = 1 - x1;
            // Rebuilt from the width because x0 has already been mirrored: 0 to 0.25 becomes 0.75
            // to 1.
            x1 = x0 + fx;
            y0 = 1 - y1;
            y1 = y0 + fy;
        }
        Vertex quad[4] = {q.at(x0, y0, t, c), q.at(x1, y0, t, c), q.at(x0, y1, t, c), q.at(x1, y1, t, c)};
        renderer.drawQuad(texture, quad, blend);
        return;
    }

    // Radial: a fan around the midpoint through the square's corners inside the sweep.
    const Vec2 centre = midpoint_;
    const float sweep = alpha * 2 * float(M_PI);
    Vec2 points[8];
    int n = 0;
    points[n++] = boundaryHit(centre, 0);
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from the top right
    struct Corner {
        float angle;
        Vec2 p;
    } inside[4];
    int k = 0;
    for (const Vec2& corner : corners) {
        float a = sweepAngle(corner.x - centre.x, corner.y - centre.y);
        if (reverse_) a = 2 * float(M_PI) - a;
        // A corner at angle 0 coincides with the starting point and would add an empty triangle.
        // From the centre at 50%, the right-hand corners at pi/4 and 3pi/4 pass.
        if (a > 1e-6f && a < sweep) inside[k++] = {a, corner};
    }
    for (int i = 1; i < k; ++i) {  // at most four corners: insertion sort by angle
        // With reverse_ the angles come out in descending order, and an unsorted outline would
        // make the fan overlap itself.
        for (int j = i; j > 0 && inside[j].angle < inside[j - 1].angle; --j) std::swap(inside[j], inside[j - 1]);
    }
    for (int i = 0; i < k; ++i) points[n++] = inside[i].p;
    points[n++] = boundaryHit(centre, reverse_ ? -sweep : sweep);
    // The outline has at most six points (start, four corners, end), so five triangles are the
    // maximum and both arrays have room.
    Vertex fan[3 * 7];
    int count = 0;
    Vertex mid = q.at(centre.x, centre.y, t, c);
    for (int i = 0; i + 1 < n; ++i) {
        fan[count++] = mid;
        fan[count++] = q.at(points[i].x, points[i].y, t, c);
        fan[count++] = q.at(points[i + 1].x, points[i + 1].y, t, c);
    }
    renderer.drawTriangles(texture, fan, count, blend);
}

}  // namespace jb
