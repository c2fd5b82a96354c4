#pragma once
#include <map>
#include <memory>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "fx/ParticleSystem.h"
#include "scene/Layer.h"

namespace jb {
class Renderer;
class Touch;
}

// One blade trail: the newest touch positions of a stroke, oldest first.
struct LineStruct {
    static constexpr int kMaxPoints = 16;

    bool touched = false;          // the trail cuts: the fights run their cut tests for it
    int pointCount = 0;            // valid entries of points
    jb::Vec2 points[kMaxPoints];   // points[0] the tail, points[pointCount - 1] the head
    jb::Vec2 touchPos;             // the latest touch location: the blade point
    float angle = 0;               // radians, direction of the last segment when last drawn
};

// How a weapon's blade looks: core ribbon and edge band.
struct WeaponLook {
    jb::Color4B core;
    jb::Color4B edge;
    float coreHalfWidth;
    float edgeWidth;
    float minCoreHalfWidth;
    float minEdgeWidth;
};

WeaponLook weaponLook(int weaponId);

// The ribbon of one trail as two fills of plain triangles (three vertices each).
struct TrailMesh {
    static constexpr int kMaxVertices = 512;
    jb::Vec2 core[kMaxVertices];
    int coreCount = 0;
    jb::Vec2 edge[kMaxVertices];
    int edgeCount = 0;
};

// Builds the ribbon of a trail with 3..kMaxPoints points and stores the direction of its last
// segment in line.angle; false (nothing built) for any other point count.
bool buildTrailMesh(LineStruct& line, const WeaponLook& look, TrailMesh& mesh);

// The blade layer: turns the finger into a trail, draws it, moves the weapon's particles along
// and plays the swish. GameLayer, SurvivalLayer and TipLayer derive from it; they read the
// trails every update and run their cut tests for the touched ones.
class DrawLines : public jb::LayerColor {
public:
    using Lines = std::map<int, std::unique_ptr<LineStruct>>;

    bool init() override;
    ~DrawLines() override;

    void setParticle(int kind);
    bool getbTouched() const;
    void deleteLines();
    void deleteLineById(int id);
    void erasureNail(int id);
    void changeBegin();
    void swordEffect();
    // Draws every trail (in touch-id order).
    void line(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels);

    const Lines& getLines() const { return m_lines; }

    void onTouchesBegan(const std::vector<jb::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<jb::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<jb::Touch*>& touches) override;

    void draw(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels) override;

    // The two particle systems of the weapon (null for weapon 0).
    jb::ParticleSystem* getParticle(int index) const { return m_particles[index].get(); }

    static constexpr float kCutDistance = 25;     // a stroke cuts once this far from its start
    static constexpr float kSwishDistance = 80;   // travel after a turn before the swish sounds
    static constexpr int kParticleZ = 100000;

private:
    Lines m_lines;
    jb::Vec2 m_touchStart;
    jb::Vec2 m_curPoint;
    jb::Vec2 m_lastPoint;
    jb::Vec2 m_strokeAnchor;
    int m_horizontal = 0;   // 1 rightwards, -1 leftwards
    int m_vertical = 0;     // 1 upwards, -1 downwards
    bool m_swishPlayed = false;
    int m_eraseTick = 0;
    jb::RefPtr<jb::ParticleSystem> m_particles[2];
};
