/*
 * Runs actions on nodes of a live scene and compares the nodes' state with worked-out values after
 * a counted number of frames. Time moves through step(), 1/60 s a frame, so a half-second action
 * ends after 30 frames and an expected value follows from the frame count. Two tests walk tables
 * whose rows hold factories and checks, so an action is built only when its node is ready for it.
 * The later tests cover endless actions, stopping by tag, and actions that stop or remove their
 * own node in the middle of a step.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "actions/Actions.h"
#include "actions/Animation.h"
#include "base/Scheduler.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {
// Compares with a tolerance because a relative action ends on a float sum such as 100.3 + 10,
// which need not equal the literal 110.3. Absolute actions are compared with EXPECT_EQ instead,
// since they have to land on the very value they were given.
void expectAt(Node* n, Vec2 p) {
    EXPECT_NEAR(n->getPositionX(), p.x, 1e-4);
    EXPECT_NEAR(n->getPositionY(), p.y, 1e-4);
}

struct EndState {
    const char* name;
    // Called once per row, after the node has its start state, because the relative actions build
    // on the values the node already has.
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> check;
};
}  // namespace

// Every interval action of one second has its exact end state after 60 frames of 1/60 s, and
// is still running after 59.
TEST_F(EngineTest, IntervalActionsEndExactlyInTheirEndState) {
    Scene* scene = runScene();
    // Expected values build on the start state set in the loop below: position (100.3, 50.1),
    // rotation 10, scale 2, and a colour left at white. So MoveBy (10, 20) ends at (110.3, 70.1),
    // RotateBy 3600 at 3610, ScaleBy 3 at 2 * 3 = 6, and TintBy (-100, 0, -255) at (155, 255, 0).
    const std::vector<EndState> cases = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(123.4f, -56.7f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f)); }},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(10, 20)); },
         [](Node* n) { expectAt(n, Vec2(110.3f, 70.1f)); }},
        {"JumpTo", [] { return JumpTo::create(1, Vec2(300.7f, 12.9f), 50, 3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(300.7f, 12.9f)); }},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(-30, 0), 80, 2); },
         [](Node* n) { expectAt(n, Vec2(70.3f, 50.1f)); }},
        {"BezierTo", [] { return BezierTo::create(1, BezierConfig{Vec2(400.1f, 33.3f), Vec2(0, 300), Vec2(200, 300)}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(400.1f, 33.3f)); }},
        {"BezierBy", [] { return BezierBy::create(1, BezierConfig{Vec2(50, -50), Vec2(10, 100), Vec2(40, 100)}); },
         [](Node* n) { expectAt(n, Vec2(150.3f, 0.1f)); }},
        {"RotateTo", [] { return RotateTo::create(1, 270); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 270); }},
        {"RotateBy", [] { return RotateBy::create(1, 3600); }, [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 3610); }},
        {"ScaleTo", [] { return ScaleTo::create(1, 0.3f, 1.7f); },
         [](Node* n) {
             // The two axes get different targets, so swapping them or applying one factor to both
             // would show.
             EXPECT_EQ(n->getScaleX(), 0.3f);
             EXPECT_EQ(n->getScaleY(), 1.7f);
         }},
        {"ScaleBy", [] { return ScaleBy::create(1, 3); }, [](Node* n) { EXPECT_EQ(n->getScaleX(), 6.f); }},
        {"TintTo", [] { return TintTo::create(1, 80, 90, 100); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(80, 90, 100)); }},
        {"TintBy", [] { return TintBy::create(1, -100, 0, -255); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(155, 255, 0)); }},
        {"FadeTo", [] { return FadeTo::create(1, 77); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"FadeOut", [] { return FadeOut::create(1); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", [] { return FadeIn::create(1); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    };
    for (const EndState& c : cases) {
        // Puts the row's name into the message of a failure inside the loop, including one raised
        // from the check lambda.
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(100.3f, 50.1f);
        node->setRotation(10);
        node->setScale(2);
        // FadeIn ends at 255, so it has to start from 0 or its check would hold without any
        // fading. Wrapping the literal in std::string compares the characters rather than two
        // pointers.
        node->setOpacity(c.name == std::string("FadeIn") ? 0 : 255);
        scene->addChild(node);
        node->runAction(c.make());
        // 59 frames make 59/60 s, one frame short of the duration; the 60th both applies the end
        // state and takes the action off the node.
        step(59);
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        step(1);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        c.check(node);
        node->removeFromParent();
    }
}

TEST_F(EngineTest, TimeScaleSlowsActionsAndSelectors) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveTo::create(1, Vec2(100, 0)));
    int ticks = 0;
    // The selector and the move share one scaled time, so one scale has to slow both alike.
    node->schedule([&](float) { ++ticks; }, "tick", 0.5f);
    director()->getScheduler()->setTimeScale(0.05f);
    // 600 frames * 1/60 s * 0.05 = 0.5 s, which is half of the move and exactly one selector
    // interval. The second 600 frames bring the total to 1 s, the end of the move and the second
    // tick.
    step(600);  // half a second of scheduler time
    EXPECT_NEAR(node->getPositionX(), 50, 0.01);
    EXPECT_EQ(ticks, 1);
    step(600);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(EngineTest, SequenceRunsItsPartsInOrderAndCallsBackOnce) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> calls;
    // The parts without duration run in the frame in which the timed part before them ends: "a"
    // together with the end of the move at frame 30, "b" and Hide together with the end of the
    // delay at frame 60.
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { calls.push_back("a"); }),
                                     DelayTime::create(0.5f),
                                     CallFuncN::create([&](Node* n) { calls.push_back(n == node ? "b" : "?"); }),
                                     Hide::create()));
    step(29);
    EXPECT_TRUE(calls.empty());
    step(1);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    // Exact on purpose: the finished move has to be at its full offset before the sequence goes on
    // to the delay.
    EXPECT_EQ(node->getPositionX(), 10);
    step(29);
    EXPECT_TRUE(node->isVisible());
    step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(node->isVisible());
    // Half a second past the end, to show that a finished sequence does not call back again.
    step(30);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EngineTest, SpawnRepeatAndEaseShapeTime) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // Spawn runs its parts side by side and lasts as long as the longer one. At frame 30 the fade
    // is over, while the move is at half of 60.
    a->runAction(Spawn::create(MoveTo::create(1, Vec2(60, 0)), FadeTo::create(0.5f, 0)));
    int runs = 0;
    // One round is 0.25 s, or 15 frames, so the callback is due at frames 15, 30 and 45. That
    // gives 2 runs after 30 frames and 3 after 60, with none added later.
    b->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++runs; })), 3));
    c->runAction(EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 2));
    step(30);
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_NEAR(a->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(c->getPositionX(), 25, 1e-3);  // (1/2)^2 of the way
    EXPECT_EQ(runs, 2);
    step(30);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(a->getPosition(), Vec2(60, 0));
    EXPECT_EQ(c->getPosition(), Vec2(100, 0));
    step(60);
    EXPECT_EQ(runs, 3);
}

TEST_F(EngineTest, RepeatForeverKeepsItsPhase) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)))));
    // 315 frames are 5.25 s: five whole cycles of 1 s, which cancel out, and then 0.25 s of the
    // outward move, half of its 10 units. Losing time at each restart would shift this value.
    step(60 * 5 + 15);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

namespace {
// Actions started on one node at given frames, and the node's values checked at given frames.
struct Stacking {
    const char* name;
    // Pairs of start frame and factory, in ascending frame order: the loop walks them with a
    // single index, so a row out of order would hold back those after it.
    std::vector<std::pair<int, std::function<Action*()>>> starts;
    // Pairs of frame number and check. These may stand in any order, since the whole list is
    // scanned on each frame.
    std::vector<std::pair<int, std::function<void(Node*)>>> checks;
};
}  // namespace

// Relative actions add their change to whatever the node's value is, so overlapping moves,
// turns, scales and tints sum instead of overwriting one another.
TEST_F(EngineTest, RelativeActionsAddUp) {
    Scene* scene = runScene();
    // Each row starts from an untouched node at (0, 0). In the first, at frame 60 the first move
    // is done (x = 100) and the second, begun at frame 30, is half-way (y = 25). In the jump row
    // at frame 30, x is 30 - 5 = 25, and y is the jump's peak of 30 plus the curve's middle, 0.375
    // * -5 + 0.375 * -15 + 0.125 * -20 = -10.
    const std::vector<Stacking> cases = {
        {"two overlapping moves",
         {{0, [] { return MoveBy::create(1, Vec2(100, 0)); }}, {30, [] { return MoveBy::create(1, Vec2(0, 50)); }}},
         {{30, [](Node* n) { expectAt(n, Vec2(50, 0)); }},
          {60, [](Node* n) { expectAt(n, Vec2(100, 25)); }},
          {90, [](Node* n) { expectAt(n, Vec2(100, 50)); }}}},
        {"a move during a move-to",
         {{0, [] { return MoveTo::create(1, Vec2(100, 0)); }}, {0, [] { return MoveBy::create(0.5f, Vec2(0, 40)); }}},
         {{30, [](Node* n) { expectAt(n, Vec2(50, 40)); }}, {60, [](Node* n) { expectAt(n, Vec2(100, 40)); }}}},
        {"a tip sent down again half-way up ends where it came down to",
         {{0, [] { return MoveBy::create(0.5f, Vec2(0, 100)); }}, {15, [] { return MoveBy::create(0.5f, Vec2(0, -100)); }}},
         {{30, [](Node* n) { expectAt(n, Vec2(0, 50)); }}, {45, [](Node* n) { expectAt(n, Vec2(0, 0)); }}}},
        {"a jump and a Bezier path on a drifting node",
         {{0, [] { return JumpBy::create(1, Vec2(60, 0), 30, 1); }},
          {0, [] { return BezierBy::create(1, BezierConfig{Vec2(0, -20), Vec2(0, -5), Vec2(0, -15)}); }},
          {0, [] { return MoveBy::create(1, Vec2(-10, 0)); }}},
         {{30, [](Node* n) { expectAt(n, Vec2(25, 30 - 10)); }}, {60, [](Node* n) { expectAt(n, Vec2(50, -20)); }}}},
        {"a turn stacked on a turn",
         {{0, [] { return RotateBy::create(1, 90); }}, {0, [] { return RotateBy::create(1, 90); }}},
         {{30, [](Node* n) { EXPECT_NEAR(n->getRotation(), 90, 1e-3); }},
          {60, [](Node* n) { EXPECT_EQ(n->getRotation(), 180); }}}},
        {"each endless turn added makes the node spin faster",
         {{0, [] { return RepeatForever::create(RotateBy::create(1, 720)); }},
          {60, [] { return RepeatForever::create(RotateBy::create(1, 720)); }}},
         {{60, [](Node* n) { EXPECT_NEAR(n->getRotation(), 720, 1e-2); }},
          {120, [](Node* n) { EXPECT_NEAR(n->getRotation(), 720 + 1440, 1e-2); }}}},
        {"a turn to an angle still ends on it",
         {{0, [] { return RotateTo::create(1, 45); }}},
         {{60, [](Node* n) { EXPECT_EQ(n->getRotation(), 45); }}}},
        {"scales and tints by add their changes",
         {{0, [] { return ScaleBy::create(1, 2); }}, {0, [] { return ScaleBy::create(1, 2); }},
          {0, [] { return TintBy::create(1, -100, 0, 0); }}, {0, [] { return TintBy::create(1, -200, 0, 0); }}},
         {{60, [](Node* n) {
              // Each ScaleBy 2 on a scale of 1 is a change of +1, so two at once give 1 + 1 + 1 =
              // 3, not the 4 that multiplying would give.
              EXPECT_FLOAT_EQ(n->getScaleX(), 3);
              // The red changes add up to 255 - 100 - 200 = -45, and the colour shown stops at 0
              // rather than wrapping round.
              EXPECT_EQ(n->getColor(), Color3B(0, 255, 255));
          }}}},
    };
    for (const Stacking& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene->addChild(node);
        size_t next = 0;
        int last = 0;
        // The row runs up to its latest check, found by a scan because the checks need not be
        // sorted.
        for (const auto& check : c.checks) last = std::max(last, check.first);
        for (int frame = 0; frame <= last; ++frame) {
            // Starts come before checks, and both before the step, so a check at frame 30 sees the
            // state after exactly 30 steps, and an action started at frame 30 has not moved
            // anything yet.
            for (; next < c.starts.size() && c.starts[next].first == frame; ++next) node->runAction(c.starts[next].second());
            for (const auto& check : c.checks)
                if (check.first == frame) check.second(node);
            step();
        }
        node->removeFromParent();
    }
}

// Ten thousand frames of endless relative actions leave no drift: a move back and forth is
// back at its start after whole cycles, endless turns land on whole multiples, and an endless
// move forward has gone exactly its cycles' way.
TEST_F(EngineTest, EndlessRelativeActionsDoNotDrift) {
    Scene* scene = runScene();
    Node* swinging = Node::create();
    Node* walking = Node::create();
    scene->addChild(swinging);
    scene->addChild(walking);
    swinging->setPosition(3.7f, -2.1f);
    swinging->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10.3f, 7.1f)),
                                                               MoveBy::create(0.5f, Vec2(-10.3f, -7.1f)))));
    swinging->runAction(RepeatForever::create(RotateBy::create(1, 720)));
    walking->runAction(RepeatForever::create(MoveBy::create(1, Vec2(0.1f, 0))));
    // Both cycles are 1 s long, so this is a whole number of them: the swing is back at its start
    // and the walk has gone 167 * 0.1 = 16.7.
    step(10020);   // 167 s
    EXPECT_NEAR(swinging->getPositionX(), 3.7, 1e-4);
    EXPECT_NEAR(swinging->getPositionY(), -2.1, 1e-4);
    // The angle is 120240, where neighbouring single-precision values lie about 0.0078 apart, so
    // this tolerance allows little more than one such step.
    EXPECT_NEAR(swinging->getRotation(), 167 * 720, 1e-2);
    EXPECT_NEAR(walking->getPositionX(), 16.7, 1e-4);
    EXPECT_EQ(swinging->numberOfRunningActions(), 2u);
}

TEST_F(EngineTest, ActionsAreStoppedByTagOrAllAtOnce) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    // runAction hands back the action it was given, which lets the tag be set after the start and
    // the pointer be compared with the lookup below.
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    move->setTag(7);
    node->runAction(RotateBy::create(1, 60))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), move);
    step(30);
    // Stopping leaves the node where the action had brought it, at half of 60, and the turn with
    // the other tag goes on to its full 60 degrees.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotation(), 60);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(FadeOut::create(1));
    // Both new actions are stopped before a frame has run, so neither may leave a trace: x stays
    // at 30 and the opacity at 255.
    node->stopAllActions();
    step(10);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getOpacity(), 255);
}

// A node removing itself from inside its own action, and an action that stops its node's
// actions while it runs, are safe (and clean under AddressSanitizer).
TEST_F(EngineTest, ActionsMayRemoveTheirOwnNode) {
    Scene* scene = runScene();
    // Taken before the nodes and actions exist, so the comparison at the end shows whether one of
    // them is still held.
    long before = Ref::liveCount();
    Node* node = Node::create();
    scene->addChild(node);
    // The callback stops the very sequence that is calling it. The part after it has no duration
    // and would be due in the same frame, so the sequence has to notice the stop at once.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     CallFunc::create([] { ADD_FAILURE() << "runs after its sequence was stopped"; })));
    // The reference keeps the node alive once RemoveSelf has taken it out of the scene, so its
    // parent and position can still be read.
    RefPtr<Node> other = Node::create();
    scene->addChild(other.get());
    other->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), MoveBy::create(1, Vec2(1, 1))));
    step(10);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
    // Our own reference has to go before the count, or this node would be counted as left over.
    other.reset();
    node->removeFromParent();
    step(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

// Stopping every action of a node mid-step and starting a new one there: the actions stopped
// never step again, the new one starts with the next frame.
TEST_F(EngineTest, AnActionMayReplaceItsNodesActionsMidStep) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int later = 0;
    // Started first and so stepped first: when it stops everything, the endless sequence below is
    // still waiting for its turn in the same step.
    node->runAction(CallFuncN::create([](Node* n) {
        n->stopAllActions();
        n->runAction(MoveBy::create(1, Vec2(60, 0)));
    }));
    // The delay is shorter than a frame, so if this sequence survived, its counter would rise
    // quickly and the checks for 0 would fail.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&later] { ++later; }), DelayTime::create(0.01f))));
    step(1);
    EXPECT_EQ(later, 0) << "stepped after its node's actions were stopped";
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    step(30);
    // The move covers 1 unit a frame, so the tolerance accepts a start one frame earlier or later.
    EXPECT_NEAR(node->getPositionX(), 30, 1.01);
    EXPECT_EQ(later, 0);
}

TEST_F(EngineTest, AnimateShowsFramesAndRestoresTheFirst) {
    Scene* scene = runScene();
    Texture2D* texture = Texture2D::createWithImage([] {
        Image image;
        image.width = 64;
        image.height = 16;
        image.pixels.assign(64 * 16, 0xffffffffu);
        return image;
    }());
    ASSERT_NE(texture, nullptr);
    std::vector<SpriteFrame*> frames;
    // Four 8 x 8 cells side by side, at x = 0, 8, 16 and 24. All are white, so the check goes by
    // the frame shown, not by pixels.
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::createWithTexture(texture, Rect(8.f * i, 0, 8, 8)));
    Sprite* sprite = Sprite::createWithSpriteFrame(frames[0]);
    scene->addChild(sprite);
    RefPtr<Animation> animation = Animation::createWithSpriteFrames(frames, 0.25f);  // holds the frames
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation.get()));
    // At 0.25 s each, frames change every 15 steps. Step 16 is just past the first change and step
    // 46 just past the third, so rounding at the boundary does not matter; step 60 ends the
    // animation.
    step(16);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    step(30);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[3]));
    step(14);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
    // Neither flip takes time, so a single frame has to carry out both.
    sprite->runAction(Sequence::create(FlipX::create(true), FlipY::create(true)));
    step(1);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_TRUE(sprite->isFlipY());
}
