/*
 * Keeps the finger's trail as a list of points and draws it as a tapering blade in the colours of
 * the current weapon, with particles at the finger. The touch callbacks start the trail, add
 * points and trim it on release; draw() builds the triangles anew and wears the trail away from
 * its tail. Both sides write the trail's touched flag, which getbTouched() reports: moves set it
 * by the distance from the start, drawing sets it for a trail that has a mesh, and erasure clears
 * it once the trail is too short. A new touch gets a trail only while m_lines is empty, so there
 * is one at a time.
 */
#include "Fight/DrawLines.h"

#include <algorithm>
#include <cmath>

#include "GameData/GameConfigData.h"
#include "ToolsFun/ToolsFun.h"
#include "fx/ParticlePresets.h"
#include "input/Touch.h"
#include "render/Renderer.h"

namespace {

// Erasure and drawing accept counts up to this; the trail itself never holds more than 16.
constexpr int kMaxEraseCount = 1024;
constexpr float kTipLength = 18;
constexpr int kEraseEndPoints = 6;
const jb::Vec2 kParticleParking(-500, -500);

// Two equal points give atan2(0, 0), which is 0, so a finger at rest counts as pointing right.
float directionOf(jb::Vec2 v) { return std::atan2(v.y, v.x); }

// a moved by w to the right of the direction b -> a (to the left for a negative w).
jb::Vec2 offset(jb::Vec2 a, jb::Vec2 b, float w) {
    // With b = (0, 0), a = (10, 0) and w = 4 the angle is 0 and the result is (10, -4).
    float q = directionOf(a - b);
    return a + jb::Vec2(std::sin(q), -std::cos(q)) * w;
}

float clampWidth(double w, float lo, float hi) { return float(std::clamp(w, double(lo), double(hi))); }

void addTriangle(jb::Vec2* out, int& count, jb::Vec2 a, jb::Vec2 b, jb::Vec2 c) {
    out[count++] = a;
    out[count++] = b;
    out[count++] = c;
}

// A quad given as its four corners in order, as two triangles.
void addQuad(jb::Vec2* out, int& count, jb::Vec2 a, jb::Vec2 b, jb::Vec2 c, jb::Vec2 d) {
    addTriangle(out, count, a, b, c);
    addTriangle(out, count, a, c, d);
}

void drawFill(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels, const jb::Vec2* points,
              int count, jb::Color4B color) {
    // The buffer is of fixed size, so count must not exceed TrailMesh::kMaxVertices.
    jb::Color4B colors[TrailMesh::kMaxVertices];
    std::fill(colors, colors + count, color);
    renderer.drawColoredTriangles(points, colors, count, nodeToPixels, jb::BlendFunc::premultiplied());
}

// The weapon's two particle effects (weapon 0 has none).
jb::ParticleSystem* createTrailParticle(int kind, int which) {
    switch (kind) {
    case 1: return jb::ParticleSystem::create(which == 0 ? "particles/leaf0.plist" : "particles/leaf1.plist");
    case 2: return jb::ParticleSystem::create(which == 0 ? "particles/ice0.plist" : "particles/ice1.plist");
    case 3: return which == 0 ? jb::ParticlePresets::meteor() : jb::ParticlePresets::galaxy();
    default: return which == 0 ? jb::ParticlePresets::sun() : jb::ParticlePresets::fire();
    }
}

}  // namespace

// Weapons 0 and 1 have alpha 0: under the premultiplied blend of drawFill() their colour is added
// to the picture behind instead of covering it. An unknown id gets a broad white trail.
WeaponLook weaponLook(int weaponId) {
    switch (weaponId) {
    case 0: return {{200, 230, 239, 0}, {12, 255, 124, 0}, 6, 4, 1, 1};
    case 1: return {{105, 105, 255, 0}, {20, 18, 253, 0}, 6, 4, 1, 1};
    case 2: return {{231, 150, 105, 255}, {212, 62, 9, 255}, 6, 4, 1, 1};
    case 3: return {{24, 123, 201, 255}, {81, 187, 255, 255}, 4, 8, 1, 1};
    case 4: return {{154, 21, 232, 255}, {182, 32, 253, 255}, 4, 8, 1, 1};
    case 5: return {{255, 20, 20, 255}, {236, 100, 100, 255}, 4, 8, 1, 1};
    case 6: return {{189, 151, 0, 255}, {233, 197, 21, 255}, 4, 8, 1, 1};
    default: return {{255, 255, 255, 255}, {255, 255, 255, 255}, 8, 16, 4, 2};
    }
}

// Works from the head back to the tail. On both sides an inner outline bounds the core and an
// outer one the edge, and the four outlines meet in the tail point. With fewer than three points,
// or too many, it returns false and leaves both counts at 0. It also stores the head's direction
// in line.angle.
bool buildTrailMesh(LineStruct& line, const WeaponLook& look, TrailMesh& mesh) {
    const int n = line.pointCount;
    mesh.coreCount = mesh.edgeCount = 0;
    if (n < 3 || n > LineStruct::kMaxPoints) return false;

    // P(k) of the description is pts[k - 1]: P1 the tail, Pn the head.
    const jb::Vec2* pts = line.points;
    const jb::Vec2 head = pts[n - 1];
    line.angle = directionOf(head - pts[n - 2]);
    const jb::Vec2 tip = head + jb::Vec2(std::cos(line.angle), std::sin(line.angle)) * kTipLength;

    jb::Vec2 right[LineStruct::kMaxPoints], left[LineStruct::kMaxPoints];
    jb::Vec2 outerRight[LineStruct::kMaxPoints], outerLeft[LineStruct::kMaxPoints];
    const double d1 = look.coreHalfWidth, d2 = look.edgeWidth;
    for (int i = 0; i <= n - 2; ++i) {
        // The core narrows towards the tail. For a half width of 6 and 16 points, i = 0 gives 6.4,
        // held to 6, and i = 14 gives 0.8, raised to a minimum of 1.
        float w1 = clampWidth(d1 - (i - 1) * d1 / (n - 1), look.minCoreHalfWidth, look.coreHalfWidth);
        jb::Vec2 a = pts[n - 1 - i], b = pts[n - 2 - i];
        right[i] = offset(a, b, w1);
        left[i] = offset(a, b, -w1);
    }
    // The tail point ends the inner outlines and must be set before the next loop, which reads
    // right[i + 1] and left[i + 1] up to n - 1.
    right[n - 1] = left[n - 1] = pts[0];
    for (int i = 0; i <= n - 2; ++i) {
        // The edge narrows sooner: for a width of 4 and 16 points it starts at about 3.5 and
        // reaches 0 at i = 13, where the minimum takes over.
        float w2 = clampWidth(d2 - (i + 2) * d2 / (n - 1), look.minEdgeWidth, look.edgeWidth);
        outerRight[i] = offset(right[i], right[i + 1], w2);
        outerLeft[i] = offset(left[i], left[i + 1], -w2);
    }
    outerRight[n - 1] = outerLeft[n - 1] = pts[0];

    // The core and the edge each take 6 + 12 * (n - 1) vertices, 186 for 16 points; the mesh
    // arrays must hold that many.
    addTriangle(mesh.core, mesh.coreCount, tip, head, right[0]);
    addTriangle(mesh.core, mesh.coreCount, tip, left[0], head);
    for (int j = 1; j <= n - 1; ++j) {
        // q and s are neighbours on the centre line, q nearer the head. In the last round s is
        // also the end of both outlines, so the second triangle of each quad has no area.
        jb::Vec2 q = pts[n - j], s = pts[n - j - 1];
        addQuad(mesh.core, mesh.coreCount, q, right[j - 1], right[j], s);
        addQuad(mesh.core, mesh.coreCount, q, left[j - 1], left[j], s);
    }

    addTriangle(mesh.edge, mesh.edgeCount, tip, right[0], outerRight[0]);
    addTriangle(mesh.edge, mesh.edgeCount, tip, outerLeft[0], left[0]);
    for (int i = 0; i <= n - 2; ++i) {
        addQuad(mesh.edge, mesh.edgeCount, right[i], right[i + 1], outerRight[i + 1], outerRight[i]);
        addQuad(mesh.edge, mesh.edgeCount, left[i], left[i + 1], outerLeft[i + 1], outerLeft[i]);
    }
    return true;
}

bool DrawLines::init() {
    if (!jb::LayerColor::init()) return false;
    m_eraseTick = 0;
    m_lines.clear();
    setParticle(GameConfigData::sharedGameConfigData()->getCurWeaponId());
    return true;
}

DrawLines::~DrawLines() = default;

void DrawLines::setParticle(int kind) {
    if (kind == 0) {
        m_particles[0].reset();
        m_particles[1].reset();
        return;
    }
    for (int which = 0; which < 2; ++which) {
        jb::RefPtr<jb::ParticleSystem>& slot = m_particles[which];
        // The layer holds the old effect as a child, so it has to be removed there before the slot
        // lets go of it.
        if (slot && slot->getParent()) slot->removeFromParentAndCleanup(true);
        slot = createTrailParticle(kind, which);
        if (!slot) continue;
        // Nothing is given off until a touch calls resetSystem().
        slot->stopSystem();
        addChild(slot.get(), kParticleZ);
    }
}

bool DrawLines::getbTouched() const {
    for (const auto& entry : m_lines)
        if (entry.second->touched) return true;
    return false;
}

void DrawLines::deleteLines() { m_lines.clear(); }

void DrawLines::deleteLineById(int id) { m_lines.erase(id); }

void DrawLines::erasureNail(int id) {
    auto found = m_lines.find(id);
    if (found == m_lines.end()) return;
    LineStruct& line = *found->second;
    // Drops the oldest point by shifting the rest down. A trail of one or two points keeps them
    // and merely stops cutting; its entry stays in the map.
    if (line.pointCount >= 3 && line.pointCount <= kMaxEraseCount) {
        std::copy(line.points + 1, line.points + line.pointCount, line.points);
        --line.pointCount;
    } else {
        line.touched = false;
    }
}

// Finds where a new stroke begins: when the finger turns round, the last point becomes the anchor
// and the swish may sound again. Vertical turns count only while x stands still, so a move from
// (100, 50) to (90, 80) is simply leftwards.
void DrawLines::changeBegin() {
    if (m_lastPoint.x != m_curPoint.x) {
        int direction = m_lastPoint.x < m_curPoint.x ? 1 : -1;
        if (m_horizontal != direction) {
            m_strokeAnchor = m_lastPoint;
            m_swishPlayed = false;
            m_horizontal = direction;
        }
    } else if (m_lastPoint.y != m_curPoint.y) {
        int direction = m_lastPoint.y < m_curPoint.y ? 1 : -1;
        if (m_vertical != direction) {
            m_strokeAnchor = m_lastPoint;
            m_swishPlayed = false;
            m_vertical = direction;
        }
    }
}

void DrawLines::swordEffect() {
    // One swish for each stroke, once the finger is more than kSwishDistance from the anchor in a
    // straight line.
    if (m_swishPlayed || m_strokeAnchor.distance(m_curPoint) <= kSwishDistance) return;
    bool leftwards = m_strokeAnchor.x > m_curPoint.x;
    ToolsFun::sharedTools()->playEffect(leftwards ? EFFECT_SWORD0 : EFFECT_SWORD1);
    m_swishPlayed = true;
}

void DrawLines::line(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels) {
    const WeaponLook look = weaponLook(GameConfigData::sharedGameConfigData()->getCurWeaponId());
    TrailMesh mesh;
    for (auto& entry : m_lines) {
        LineStruct& trail = *entry.second;
        // A trail too short for a mesh ends the loop; with one trail at most, no other is passed
        // over.
        if (!buildTrailMesh(trail, look, mesh)) return;
        // A visible trail cuts until erasure brings it below three points.
        trail.touched = true;
        drawFill(renderer, nodeToPixels, mesh.core, mesh.coreCount, look.core);
        drawFill(renderer, nodeToPixels, mesh.edge, mesh.edgeCount, look.edge);
    }
}

void DrawLines::onTouchesBegan(const std::vector<jb::Touch*>& touches) {
    // A finished trail stays in the map until the next touch clears it here. While it still cuts
    // it is kept, and the new touch gets no trail.
    if (!getbTouched()) deleteLines();
    for (jb::Touch* touch : touches) {
        if (!m_lines.empty()) break;
        jb::Vec2 location = touch->getLocation();
        for (auto& particle : m_particles) {
            if (!particle) continue;
            // The effects wait off the screen until the finger has gone kCutDistance and
            // onTouchesMoved() brings them to it.
            particle->setPosition(kParticleParking);
            particle->resetSystem();
        }
        m_touchStart = m_curPoint = m_lastPoint = location;
        auto trail = std::make_unique<LineStruct>();
        trail->pointCount = 1;
        trail->points[0] = location;
        trail->touchPos = location;
        m_lines[touch->getID()] = std::move(trail);
    }
}

void DrawLines::onTouchesMoved(const std::vector<jb::Touch*>& touches) {
    for (jb::Touch* touch : touches) {
        m_curPoint = touch->getLocation();
        auto found = m_lines.find(touch->getID());
        if (found == m_lines.end()) continue;
        LineStruct& trail = *found->second;
        trail.touchPos = m_curPoint;
        // The distance is measured straight from where the touch began, so a finger that circles
        // back to its start clears the flag again.
        if (m_touchStart.distance(m_curPoint) < kCutDistance) {
            trail.touched = false;
        } else {
            // changeBegin() goes first because swordEffect() measures from the anchor it may move;
            // both need m_lastPoint as the previous move left it.
            changeBegin();
            swordEffect();
            for (auto& particle : m_particles)
                if (particle) particle->setPosition(m_curPoint);
            trail.touched = true;
        }
        // A full trail loses its tail point and a shorter one grows, so either way the last slot
        // is free for the new point.
        if (trail.pointCount == LineStruct::kMaxPoints) {
            std::copy(trail.points + 1, trail.points + LineStruct::kMaxPoints, trail.points);
        } else {
            ++trail.pointCount;
        }
        trail.points[trail.pointCount - 1] = trail.touchPos;
        m_lastPoint = m_curPoint;
    }
}

void DrawLines::onTouchesEnded(const std::vector<jb::Touch*>& touches) {
    for (jb::Touch* touch : touches) {
        for (auto& particle : m_particles)
            if (particle) particle->stopSystem();
        // Zero matches neither direction, so the first move of the next stroke sets a fresh
        // anchor.
        m_horizontal = m_vertical = 0;
        auto found = m_lines.find(touch->getID());
        if (found == m_lines.end()) continue;
        found->second->touched = false;
        // A trail of 16 points is cut to 10 at once and draw() wears away the rest. One of 5
        // points stops at 2, and the remaining calls just clear the flag.
        for (int i = 0; i < kEraseEndPoints; ++i) erasureNail(touch->getID());
    }
}

void DrawLines::draw(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels) {
    line(renderer, nodeToPixels);
    // The tick goes from 0 to 11 and back, so the trail is worn down on every second draw.
    if (m_eraseTick <= 10) {
        m_eraseTick += 11;
        return;
    }
    m_eraseTick = 0;
    for (auto& entry : m_lines) {
        // Two points go in one pass, with the trail drawn again in between. After a release 10
        // points become 8, 6, 4 and 2, and the fifth pass clears touched. erasureNail() removes no
        // map entry, so the loop stays valid.
        erasureNail(entry.first);
        line(renderer, nodeToPixels);
        erasureNail(entry.first);
    }
}
