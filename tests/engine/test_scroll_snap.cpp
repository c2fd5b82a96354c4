/*
 * Plays finger touches into a ScrollSnap and checks where the content node it moves ends up. The
 * fixture puts a fresh content node into a running scene, and strip() gives the settings, which
 * some tests change in a few fields. A touch goes touchBegan, touchMoved, touchEnded; the snap
 * starts at the release and takes several frames, so tests call step() before they read the rest
 * position.
 */
#include <cmath>

#include "EngineFixture.h"
#include "scene/Node.h"
#include "scene/ScrollSnap.h"

namespace {

class ScrollSnapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = runScene();
        content_ = jb::Node::create();
        scene_->addChild(content_);
    }
    // Four cards 100 points apart, index -3 to 0, rest at x -300, -200, -100 and 0. A touch is
    // still claimed with the content half a card beyond either end; outside -200..0 a drag slows
    // down.
    jb::ScrollSnap::Config strip() const {
        jb::ScrollSnap::Config c;
        c.axis = jb::ScrollSnap::Axis::X;
        c.pitch = 100;
        c.firstIndex = -3;
        c.lastIndex = 0;
        c.claimMin = -350;
        c.claimMax = 50;
        c.softMin = -200;
        c.softMax = 0;
        c.area = jb::Rect(0, 0, 400, 300);
        return c;
    }
    jb::Scene* scene_ = nullptr;
    jb::Node* content_ = nullptr;
};

TEST_F(ScrollSnapTest, NearestIndexRoundsToTheClosestRestPosition) {
    // Exact halves round up, also below zero, as floor(x / 100 + 0.5) does: 50 gives 1, -50 gives
    // 0 and -51 gives -1.
    const float cases[][2] = {{0, 0}, {49, 0}, {50, 1}, {-49, 0}, {-50, 0}, {-51, -1}, {-149.9f, -1}, {-151, -2}, {120, 1}};
    for (const auto& c : cases) EXPECT_EQ(jb::ScrollSnap::nearestIndex(c[0], 100), int(c[1])) << c[0];
}

TEST_F(ScrollSnapTest, ATouchIsClaimedOnlyInsideTheAreaAndTheClaimRange) {
    jb::ScrollSnap scroll(content_, strip());
    EXPECT_TRUE(scroll.touchBegan({10, 10}));
    EXPECT_FALSE(scroll.touchBegan({410, 10})) << "outside the area";
    content_->setPositionX(-351);
    EXPECT_FALSE(scroll.touchBegan({10, 10})) << "beyond the claim range";
    content_->setPositionX(-350.9f);
    EXPECT_TRUE(scroll.touchBegan({10, 10})) << "the position is truncated";
}

TEST_F(ScrollSnapTest, MovesUnderTheThresholdAreIgnoredAndOverscrollSlowsDown) {
    jb::ScrollSnap scroll(content_, strip());
    ASSERT_TRUE(scroll.touchBegan({200, 100}));
    scroll.touchMoved({209, 100});
    EXPECT_FLOAT_EQ(content_->getPositionX(), 0);
    // The ignored point 209 does not become the reference: 220 - 200 = 20. The content stood at 0,
    // inside the soft range, so the move counts whole; at 20 it is outside, and the next 40 points
    // add 4.
    scroll.touchMoved({220, 100});
    EXPECT_FLOAT_EQ(content_->getPositionX(), 20) << "the move is measured from the last point";
    scroll.touchMoved({260, 100});
    EXPECT_FLOAT_EQ(content_->getPositionX(), 24) << "beyond the soft range at a tenth";
    scroll.touchMoved({260, 350});
    scroll.touchMoved({500, 100});
    EXPECT_FLOAT_EQ(content_->getPositionX(), 24) << "moves outside the area are ignored";
}

TEST_F(ScrollSnapTest, OverscrollCanStopTheListUntilTheFingerLifts) {
    jb::ScrollSnap::Config c = strip();
    c.axis = jb::ScrollSnap::Axis::Y;
    c.overscroll = jb::ScrollSnap::Overscroll::Stop;
    c.firstIndex = 0;
    c.lastIndex = 2;
    c.softMin = -50;
    c.softMax = 250;
    c.claimMin = -50;
    c.claimMax = 250;
    jb::ScrollSnap scroll(content_, c);
    ASSERT_TRUE(scroll.touchBegan({100, 0}));
    // The content is at 200, inside the range, when the move of 80 takes it to 280, past softMax
    // 250. The next 19 points exceed the threshold, so it is the stop that holds them back.
    for (float y : {100.0f, 200.0f, 280.0f, 299.0f}) scroll.touchMoved({100, y});
    EXPECT_FLOAT_EQ(content_->getPositionY(), 280) << "the move that crossed the end is the last one taken";
    // 280 is nearest to index 3, which the clamp lowers to lastIndex 2, so the rest position is
    // 200.
    scroll.touchEnded({100, 299});
    step(15);
    EXPECT_FLOAT_EQ(content_->getPositionY(), 200) << "snapped back to the last entry";
}

TEST_F(ScrollSnapTest, TheReleaseSnapsWithinTheClampAndTellsASwipeFromATap) {
    struct Case {
        float from, to;       // finger x
        float start;          // content x before
        float rest;           // content x after the snap
        bool swipe;
        int firstIndex = -3;
    };
    const Case cases[] = {
        {300, 295, 0, 0, false},        // a tap that moved five points
        {300, 240, 0, -100, true},      // sixty points left: the next card
        {300, 260, 0, 0, true},         // forty points: back to where it was
        {350, 10, -200, -200, true},    // slowed beyond the soft range: stays on the last card
        {390, 190, 0, -100, true, -1},  // two cards along, clamped at the first index
        {100, 390, 0, 0, true},         // right past the first card
    };
    for (const Case& c : cases) {
        content_->setPositionX(c.start);
        jb::ScrollSnap::Config config = strip();
        config.firstIndex = c.firstIndex;
        jb::ScrollSnap scroll(content_, config);
        ASSERT_TRUE(scroll.touchBegan({c.from, 100}));
        const int steps = 20;
        // The drag is cut into 20 moves, so steps below the threshold must add up from the last
        // accepted point: 300 to 240 goes by 3 at a time and still brings the content to -60,
        // which snaps to -100.
        for (int i = 1; i <= steps; ++i) scroll.touchMoved({c.from + (c.to - c.from) * i / steps, 100});
        scroll.touchEnded({c.to, 100});
        EXPECT_EQ(scroll.isSwipe(), c.swipe) << c.from << " -> " << c.to;
        step(13);
        EXPECT_NEAR(content_->getPositionX(), c.rest, 0.01) << c.from << " -> " << c.to;
    }
}

TEST_F(ScrollSnapTest, AFingerLandingDuringTheSnapTakesTheContentWhereItIs) {
    jb::ScrollSnap scroll(content_, strip());
    // The nearest rest position to -80 is -100, so even a touch that never moves starts a snap,
    // and three frames catch it on the way.
    content_->setPositionX(-80);
    ASSERT_TRUE(scroll.touchBegan({200, 100}));
    scroll.touchEnded({200, 100});
    step(3);
    const float during = content_->getPositionX();
    EXPECT_GT(during, -100);
    EXPECT_LT(during, -80);
    ASSERT_TRUE(scroll.touchBegan({200, 100}));
    step(20);
    EXPECT_FLOAT_EQ(content_->getPositionX(), during);
}

}  // namespace
