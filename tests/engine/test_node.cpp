/*
 * Checks the node tree: drawing order, tags, coordinate conversion, lifecycle calls and
 * reference-counted lifetime. Small Node subclasses write into a vector owned by the test, which
 * compares that log after changing the tree or stepping a frame. Each test starts from a running
 * scene, so a node added to it is live at once, without waiting for a step.
 */
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "actions/Actions.h"
#include "render/Renderer.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

using namespace jb;

namespace {
// Draws nothing; records the order it was drawn in.
class Probe : public Node {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    void draw(Renderer&, const AffineTransform&) override { log->push_back(label); }
};

class Tracker : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log->push_back("finish");
    }
    void onExit() override {
        log->push_back("exit");
        Node::onExit();
    }
};

// The tolerance absorbs the small rounding errors that rotation and scaling in floating point
// leave, which an exact comparison would report as failures.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}
}  // namespace

TEST_F(EngineTest, ChildrenDrawByZOrderStableForEqualZ) {
    Scene* scene = runScene();
    std::vector<std::string> drawn;
    auto add = [&](const char* label, int z) {
        auto* probe = createAutoreleased<Probe>();
        probe->log = &drawn;
        probe->label = label;
        scene->addChild(probe, z);
        return probe;
    };
    add("b0", 0);
    add("top", 5);
    add("c0", 0);
    Probe* back = add("back", -1);
    add("d0", 0);
    step();
    // Children go by ascending z and, within one z, by order of adding: "back" was added fourth
    // but draws first because its z is -1.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "b0", "c0", "d0", "top"}));
    drawn.clear();
    scene->reorderChild(back, 0);  // moves behind nobody: last among z 0
    step();
    EXPECT_EQ(drawn, (std::vector<std::string>{"b0", "c0", "d0", "back", "top"}));
}

TEST_F(EngineTest, TagsFindChildrenAndRemoveThem) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 0, 601);
    scene->addChild(b, 0, 602);
    EXPECT_EQ(scene->getChildByTag(602), b);
    EXPECT_EQ(scene->getChildByTag(603), nullptr);
    scene->removeChildByTag(601);
    EXPECT_EQ(scene->getChildByTag(601), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(EngineTest, TransformsBoundingBoxesAndSpaceConversions) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    // Turns about the anchor, which is the centre (20, 10). The point (40, 10), 20 to its right,
    // ends up 20 below it: at (10, -10) in the parent and, doubled and shifted by (100, 50), at
    // (120, 30) in the world.
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // Rotated a quarter turn clockwise around its centre: 20 wide, 40 high in the parent.
    Rect box = child->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.minY(), -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    // The child's right edge middle (40, 10) points down after a clockwise turn.
    expectNear(child->convertToWorldSpace(Vec2(40, 10)), Vec2(100 + 2 * 10, 50 + 2 * (10 - 20)));
    Vec2 world(137, 21);
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world);
    // Parent point (10, 10) is where the child's anchor sits, so measured from the anchor it is
    // the origin.
    expectNear(child->convertToNodeSpaceAR(parent->convertToWorldSpace(Vec2(10, 10))), Vec2(0, 0));

    // Scenes and layers place their bottom-left corner.
    Layer* layer = Layer::create();
    layer->setPosition(5, 6);
    scene->addChild(layer);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(5, 6));
}

TEST_F(EngineTest, LifecycleCallsFollowTheTreeAndCleanupStopsActions) {
    Scene* scene = runScene();
    std::vector<std::string> calls;
    auto* tracker = createAutoreleased<Tracker>();
    tracker->log = &calls;
    scene->addChild(tracker);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "finish"}));
    // Removal drops the tree's reference; this one guarantees that the node can still be asked
    // about its actions afterwards.
    tracker->retain();
    tracker->runAction(MoveBy::create(1, Vec2(100, 0)));
    scene->removeChild(tracker, true);
    EXPECT_EQ(calls.back(), "exit");
    EXPECT_EQ(tracker->numberOfRunningActions(), 0u);
    tracker->release();
}

// What nothing retains is freed at the end of the frame; what the tree holds lives on.
TEST_F(EngineTest, DeferredReleaseFreesWhatNothingRetains) {
    Scene* scene = runScene();
    long before = Ref::liveCount();
    Node::create();
    Sprite::create();
    Node* kept = Node::create();
    scene->addChild(kept);
    EXPECT_EQ(Ref::liveCount(), before + 3);
    step();
    // Two of the three go at the end of this frame, while the scene's reference saves kept. Once
    // that reference is dropped too, nothing defers the release any more: the count falls without
    // another step.
    EXPECT_EQ(Ref::liveCount(), before + 1);
    kept->removeFromParent();
    EXPECT_EQ(Ref::liveCount(), before);
    // A failed creation step yields null and frees the half-built object at once.
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(Ref::liveCount(), before);
}
