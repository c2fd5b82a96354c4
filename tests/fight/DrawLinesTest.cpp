/*
 * Checks the blade trail that a finger leaves: the look of each weapon, the two vertex lists built
 * from a trail's points, and the layer that collects those points from touches. An injected touch
 * changes the trail at once, while drawing and erasing need a frame, so the layer tests mix
 * touches with step(). A trail holds up to sixteen points, oldest first, and its touched flag
 * tells whether it cuts at touchPos. Weapon and resource root have to be set before a DrawLines is
 * created, because its particles are chosen then.
 */
#include <cmath>

#include "Fight/DrawLines.h"
#include "FightTestSupport.h"
#include "audio/AudioEngine.h"

namespace {

// Points run from oldest to newest, so the last one is the head of the blade and also becomes
// touchPos. Three points from (0, 0) by (5, 5) give (0, 0), (5, 5), (10, 10).
LineStruct straightTrail(int points, jb::Vec2 from, jb::Vec2 stepBy) {
    LineStruct line;
    line.pointCount = points;
    for (int i = 0; i < points; ++i) line.points[i] = from + stepBy * float(i);
    line.touchPos = line.points[points - 1];
    return line;
}

}  // namespace

TEST(WeaponLookTest, ColoursAndWidthsByWeapon) {
    struct Row {
        int id;
        jb::Color4B core, edge;
        // In the order of the row values: core half-width, edge width, then the smallest value
        // each of them may shrink to.
        float d1, d2, min1, min2;
    };
    // The rows for 7 and -1 expect the same white, wide look, so an id without a look of its own
    // must still give a usable one.
    const Row rows[] = {
        {0, {200, 230, 239, 0}, {12, 255, 124, 0}, 6, 4, 1, 1},
        {1, {105, 105, 255, 0}, {20, 18, 253, 0}, 6, 4, 1, 1},
        {2, {231, 150, 105, 255}, {212, 62, 9, 255}, 6, 4, 1, 1},
        {3, {24, 123, 201, 255}, {81, 187, 255, 255}, 4, 8, 1, 1},
        {4, {154, 21, 232, 255}, {182, 32, 253, 255}, 4, 8, 1, 1},
        {5, {255, 20, 20, 255}, {236, 100, 100, 255}, 4, 8, 1, 1},
        {6, {189, 151, 0, 255}, {233, 197, 21, 255}, 4, 8, 1, 1},
        {7, {255, 255, 255, 255}, {255, 255, 255, 255}, 8, 16, 4, 2},
        {-1, {255, 255, 255, 255}, {255, 255, 255, 255}, 8, 16, 4, 2},
    };
    for (const Row& r : rows) {
        WeaponLook look = weaponLook(r.id);
        EXPECT_EQ(look.core, r.core) << r.id;
        EXPECT_EQ(look.edge, r.edge) << r.id;
        EXPECT_EQ(look.coreHalfWidth, r.d1) << r.id;
        EXPECT_EQ(look.edgeWidth, r.d2) << r.id;
        EXPECT_EQ(look.minCoreHalfWidth, r.min1) << r.id;
        EXPECT_EQ(look.minEdgeWidth, r.min2) << r.id;
    }
}

TEST(TrailMeshTest, SixteenPointsMake186VerticesPerFill) {
    LineStruct line = straightTrail(16, {100, 100}, {10, 0});
    TrailMesh mesh;
    ASSERT_TRUE(buildTrailMesh(line, weaponLook(0), mesh));
    // Two tip triangles take 6 vertices and each segment between neighbouring points takes 12
    // more, so 16 points give 6 + 12 * 15 = 186. The core and edge lists grow in step.
    EXPECT_EQ(mesh.coreCount, 186);
    EXPECT_EQ(mesh.edgeCount, 186);
    EXPECT_FLOAT_EQ(line.angle, 0);
    // The first triangle starts at the tip, 18 points beyond the head.
    EXPECT_FLOAT_EQ(mesh.core[0].x, 268);
    EXPECT_FLOAT_EQ(mesh.core[0].y, 100);
}

TEST(TrailMeshTest, RibbonIsWidestAtTheHeadAndClosesAtTheTail) {
    // Rightwards along y = 100: the right side of travel is below the line.
    LineStruct line = straightTrail(5, {0, 100}, {10, 0});
    TrailMesh mesh;
    ASSERT_TRUE(buildTrailMesh(line, weaponLook(2), mesh));
    // Core: (T, P5, R0) with R0 = head moved 6 to the right; the last core quad closes at P1.
    EXPECT_NEAR(mesh.core[2].x, 40, 1e-4);
    EXPECT_NEAR(mesh.core[2].y, 94, 1e-4);
    EXPECT_NEAR(mesh.core[4].y, 106, 1e-4);   // L0 in (T, L0, P5)
    EXPECT_EQ(mesh.core[mesh.coreCount - 4], (jb::Vec2{0, 100}));
    // Widths narrow towards the tail: core half-widths 6, 6, 4.5, 3 (w1(0) clamped to 6);
    // edge bands 2, then the minimum 1.
    const float core[] = {6, 6, 4.5f, 3}, edge[] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // Skips the 6 tip vertices, then goes one segment (12 vertices) at a time from the head
        // back: i = 0 starts at index 6 at the head (40, 100), i = 3 at index 42 near the tail.
        // The first vertex lies on the centre line and the second on the right border of the core.
        jb::Vec2 anchor = mesh.core[6 + 12 * i], right = mesh.core[6 + 12 * i + 1];
        EXPECT_NEAR(anchor.distance(right), core[i], 1e-4) << i;
        jb::Vec2 r = mesh.edge[6 + 12 * i], outer = mesh.edge[6 + 12 * i + 5];
        // The edge band has to begin exactly where the core ends. A difference here would show as
        // a gap or an overlap along the blade.
        EXPECT_EQ(r, right) << i;
        EXPECT_NEAR(r.distance(outer), edge[i], 1e-4) << i;
    }
}

TEST(TrailMeshTest, FewerThanThreePointsAreNotDrawn) {
    TrailMesh mesh;
    for (int n : {0, 1, 2, 17}) {
        LineStruct line = straightTrail(std::min(n, 16), {0, 0}, {5, 5});
        // Set after the fill, so that 17 can exceed the sixteen points a trail holds without a
        // seventeenth being written.
        line.pointCount = n;
        EXPECT_FALSE(buildTrailMesh(line, weaponLook(0), mesh)) << n;
        EXPECT_EQ(mesh.coreCount, 0);
    }
}

class DrawLinesTest : public FightTest {
protected:
    void SetUp() override {
        // The base comes first: it replaces the profile, which would lose the weapon id, and makes
        // scene_, which the layer is added to below. The weapon id then has to be in place before
        // the layer is created.
        FightTest::SetUp();
        profile()->setCurWeaponId(3);   // the engine's own effects: no files needed
        blade_ = jb::createAutoreleased<DrawLines>();
        ASSERT_NE(blade_, nullptr);
        blade_->setTouchEnabled(true);
        scene_->addChild(blade_);
        // The audio engine is shared by the whole process, so effects counted in an earlier test
        // would otherwise add to the swishes checked here.
        jb::AudioEngine::instance().resetCounters();
    }

    // Null when the finger has no trail. The layer keeps ownership, so look the trail up again
    // after touches or frames instead of storing the pointer.
    const LineStruct* trail(int id = 0) const {
        auto found = blade_->getLines().find(id);
        return found == blade_->getLines().end() ? nullptr : found->second.get();
    }

    // Finger 0 down at from, then `moves` moves by `by` each.
    void stroke(jb::Vec2 from, jb::Vec2 by, int moves) {
        touches().injectTouchDown(0, from.x, from.y);
        // Each position is computed from the start, so the stroke ends at from + by * moves. The
        // finger stays down until the test lifts it.
        for (int i = 1; i <= moves; ++i) touches().injectTouchMove(0, from.x + by.x * i, from.y + by.y * i);
    }

    int swishes(const char* file) const { return jb::AudioEngine::instance().effectCount(file); }

    DrawLines* blade_ = nullptr;
};

// A single point is too few to build a mesh from. The tap is therefore not drawn, and cutting near
// the start depends on drawing.
TEST_F(DrawLinesTest, ATapNeverCuts) {
    touches().injectTouchDown(0, 200, 200);
    ASSERT_NE(trail(), nullptr);
    EXPECT_EQ(trail()->pointCount, 1);
    step(3);
    EXPECT_FALSE(blade_->getbTouched());
    touches().injectTouchUp(0, 200, 200);
    step(3);
    EXPECT_FALSE(blade_->getbTouched());
}

TEST_F(DrawLinesTest, AStrokeNearItsStartCutsOnlyOnceDrawn) {
    stroke({200, 200}, {3, 0}, 4);   // 12 points from the start
    ASSERT_EQ(trail()->pointCount, 5);
    EXPECT_FALSE(trail()->touched);
    // Within 25 points of the start a move does not cut by itself; drawing the trail turns cutting
    // on. The next move, only 15 points from the start, turns it off again until another frame.
    step();
    EXPECT_TRUE(trail()->touched);
    touches().injectTouchMove(0, 215, 200);
    EXPECT_FALSE(trail()->touched);
}

TEST_F(DrawLinesTest, MovesBeyond25PointsCutAtTheLatestTouch) {
    stroke({100, 100}, {10, 0}, 3);
    // The third move lies 30 points from the start, past the limit of 25, so this stroke cuts
    // without waiting for a frame.
    EXPECT_TRUE(trail()->touched);
    EXPECT_EQ(trail()->touchPos, (jb::Vec2{130, 100}));
}

TEST_F(DrawLinesTest, AFastStrokeKeepsTheSixteenNewestPoints) {
    stroke({10, 100}, {10, 0}, 20);
    ASSERT_EQ(trail()->pointCount, 16);
    // The touch down and 20 moves make 21 points from x = 10 to 210. The five oldest are dropped,
    // which leaves x = 60 as the first.
    EXPECT_EQ(trail()->points[0], (jb::Vec2{60, 100}));
    EXPECT_EQ(trail()->points[15], (jb::Vec2{210, 100}));
}

TEST_F(DrawLinesTest, ReleaseErasesSixThenTwoEverySecondFrame) {
    stroke({10, 100}, {10, 0}, 20);
    touches().injectTouchUp(0, 210, 100);
    // The release itself takes six points, 16 - 6 = 10, before a frame has run. It also clears
    // touched, which the next drawn frame sets again.
    ASSERT_EQ(trail()->pointCount, 10);
    EXPECT_FALSE(trail()->touched);
    std::vector<int> counts;
    std::vector<bool> cutting;
    for (int frame = 0; frame < 12; ++frame) {
        step();
        counts.push_back(trail()->pointCount);
        cutting.push_back(trail()->touched);
    }
    EXPECT_EQ(counts, (std::vector<int>{10, 8, 8, 6, 6, 4, 4, 2, 2, 2, 2, 2}));
    // Still cutting (at its last touch) while drawn; the erasure after it fell to two points
    // ends it.
    EXPECT_EQ(cutting, (std::vector<bool>{true, true, true, true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(trail()->touchPos, (jb::Vec2{210, 100}));
}

TEST_F(DrawLinesTest, ASecondFingerWhileCuttingMakesNoTrail) {
    stroke({10, 100}, {10, 0}, 5);
    touches().injectTouchDown(1, 300, 300);
    touches().injectTouchMove(1, 350, 300);
    // Finger 0 has moved 50 points and is cutting, so finger 1 is refused when it goes down. Its
    // later move then finds no trail and must not create one.
    EXPECT_EQ(blade_->getLines().size(), 1u);
    EXPECT_EQ(trail(1), nullptr);
}

TEST_F(DrawLinesTest, ANewTouchAfterTheTrailIsGoneStartsAfresh) {
    stroke({10, 100}, {10, 0}, 5);
    touches().injectTouchUp(0, 60, 100);
    step(8);
    // Wait until cutting has ended: a touch down during a cut can be refused, as the test above
    // shows for a second finger.
    ASSERT_FALSE(blade_->getbTouched());
    touches().injectTouchDown(0, 300, 50);
    ASSERT_NE(trail(), nullptr);
    EXPECT_EQ(trail()->pointCount, 1);
    EXPECT_EQ(trail()->points[0], (jb::Vec2{300, 50}));
}

TEST_F(DrawLinesTest, EachTurnSwishesOnceAfter80Points) {
    touches().injectTouchDown(0, 100, 100);
    auto moveTo = [](float x, float y) { touches().injectTouchMove(0, x, y); };
    for (float x = 110; x <= 250; x += 10) moveTo(x, 100);   // rightwards 150
    EXPECT_EQ(swishes("music/sword1.ogg"), 1);
    // Distance counts from the turn at x = 250. At x = 200 it is 50, short of 80; at x = 100 it is
    // 150, which gives one swish however far the stroke goes on in that direction.
    for (float x = 240; x >= 200; x -= 10) moveTo(x, 100);   // leftwards only 50: silent
    EXPECT_EQ(swishes("music/sword0.ogg"), 0);
    for (float x = 190; x >= 100; x -= 10) moveTo(x, 100);   // on to 150 from the turn
    EXPECT_EQ(swishes("music/sword0.ogg"), 1);
    for (float x = 110; x <= 250; x += 10) moveTo(x, 100);   // rightwards again
    EXPECT_EQ(swishes("music/sword1.ogg"), 2);
}

TEST_F(DrawLinesTest, AVerticalStrokeUsesTheVerticalLatch) {
    stroke({200, 50}, {0, 10}, 12);
    EXPECT_EQ(swishes("music/sword1.ogg"), 1);
    // Goes back down from y = 170, where the first stroke ended. Both vertical directions play
    // sword1, while a stroke to the left plays sword0.
    for (int i = 1; i <= 12; ++i) touches().injectTouchMove(0, 200, 170 - 10.f * i);
    EXPECT_EQ(swishes("music/sword1.ogg"), 2);
    EXPECT_EQ(swishes("music/sword0.ogg"), 0);
}

TEST_F(DrawLinesTest, EachWeaponHasItsParticles) {
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    struct Case {
        int weapon;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{1, "leaf0", "leaf1"}, {2, "ice0", "ice1"}, {3, "meteor", "galaxy"}, {4, "sun", "fire"}};
    for (const Case& c : cases) {
        // A new layer is made for each weapon because an existing one keeps the particles it was
        // created with.
        profile()->setCurWeaponId(c.weapon);
        auto* layer = jb::createAutoreleased<DrawLines>();
        ASSERT_NE(layer->getParticle(0), nullptr) << c.weapon;
        ASSERT_NE(layer->getParticle(1), nullptr) << c.weapon;
        EXPECT_EQ(layer->getParticle(0)->config().configName, c.first);
        EXPECT_EQ(layer->getParticle(1)->config().configName, c.second);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(layer->getParticle(i)->getParent(), layer);
            EXPECT_EQ(layer->getParticle(i)->getZOrder(), DrawLines::kParticleZ);
            EXPECT_FALSE(layer->getParticle(i)->isActive());
        }
    }
    profile()->setCurWeaponId(0);
    auto* plain = jb::createAutoreleased<DrawLines>();
    EXPECT_EQ(plain->getParticle(0), nullptr);
    EXPECT_EQ(plain->getParticle(1), nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0u);
}

TEST_F(DrawLinesTest, ParticlesFollowTheCuttingFinger) {
    jb::ParticleSystem* effect = blade_->getParticle(0);
    ASSERT_NE(effect, nullptr);
    touches().injectTouchDown(0, 100, 100);
    EXPECT_TRUE(effect->isActive());
    // Starting an effect and placing it are separate steps. It runs from the touch down but waits
    // off screen until the finger has gone past 25 points, so a tap shows no burst.
    EXPECT_EQ(effect->getPosition(), (jb::Vec2{-500, -500}));
    touches().injectTouchMove(0, 110, 100);   // still near the start: the effect stays parked
    EXPECT_EQ(effect->getPosition(), (jb::Vec2{-500, -500}));
    touches().injectTouchMove(0, 140, 100);
    EXPECT_EQ(effect->getPosition(), (jb::Vec2{140, 100}));
    EXPECT_EQ(blade_->getParticle(1)->getPosition(), (jb::Vec2{140, 100}));
    touches().injectTouchUp(0, 140, 100);
    EXPECT_FALSE(effect->isActive());
    EXPECT_FALSE(blade_->getParticle(1)->isActive());
}

TEST_F(DrawLinesTest, AMoveIsInTheTrailDrawnInTheSameFrame) {
    step();
    touches().injectTouchDown(0, 100, 160);
    touches().injectTouchMove(0, 130, 160);
    touches().injectTouchMove(0, 160, 160);
    // The newest segment, 130..160, has never been drawn before this frame.
    step();
    jb::Image frame = director()->lastFramePixels();
    ASSERT_FALSE(frame.empty());
    // Trail coordinates have y upwards while image rows count from the top, hence the flip. The
    // mask drops alpha, so an opaque black background counts as unlit.
    auto lit = [&](int x, int y) { return (frame.at(x, frame.height - 1 - y) & 0x00ffffff) != 0; };
    EXPECT_TRUE(lit(150, 160));
    EXPECT_TRUE(lit(168, 158));   // the tip beyond the finger
    EXPECT_FALSE(lit(150, 200));
}
