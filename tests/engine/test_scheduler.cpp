/*
 * Checks how the scheduler turns fixed frames of 1/60 s into timed callbacks, and when it stops
 * calling. Tests register callbacks on nodes in a running scene, step whole frames and compare
 * counts or frame numbers. The lambdas write to the test's locals by reference, so those must stay
 * alive while frames are stepped.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "base/Scheduler.h"
#include "scene/Layer.h"

using namespace jb;

namespace {
class Counter : public Node {
public:
    int level = 0, updates = 0;
    void levelUpdate(float) { ++level; }
    void update(float) override { ++updates; }
};
}  // namespace

TEST_F(EngineTest, IntervalSelectorsKeepTheirRateAndOnceOnlyRunsOnce) {
    Scene* scene = runScene();
    auto* counter = createAutoreleased<Counter>();
    scene->addChild(counter);
    counter->schedule(&Counter::levelUpdate, 1 / 45.f);
    int once = 0;
    float onceDt = 0;
    counter->scheduleOnce([&](float dt) { ++once, onceDt = dt; }, "start", 0.5f);
    counter->scheduleUpdate();
    step(60);
    // The interval is 1 1/3 frames, so the timer must carry over the excess time: restarting from
    // zero at each call would fire every second frame, 30 times instead of 45.
    EXPECT_EQ(counter->level, 45);
    EXPECT_EQ(counter->updates, 60);
    EXPECT_EQ(once, 1);
    EXPECT_FLOAT_EQ(onceDt, 0.5f);
    EXPECT_FALSE(counter->isScheduled("start"));
    EXPECT_TRUE(counter->isScheduled(&Counter::levelUpdate));
    counter->unschedule(&Counter::levelUpdate);
    counter->unscheduleUpdate();
    step(60);
    EXPECT_EQ(counter->level, 45);
    EXPECT_EQ(counter->updates, 60);
    EXPECT_EQ(once, 1);
}

TEST_F(EngineTest, SelectorsRepeatADelayedCountAndMayUnscheduleThemselves) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> frames;
    int frame = 0;
    // The delay of 0.5 s is 30 frames and the interval of 0.1 s is 6. The count 2 means repeats
    // after the first call, so it fires at 30, 36 and 42.
    node->schedule([&](float) { frames.push_back(frame); }, "repeat", 0.1f, 2, 0.5f);
    int self = 0;
    node->schedule(
        [&](float) {
            if (++self == 3) node->unschedule("self");
        },
        "self");
    for (frame = 1; frame <= 120; ++frame) step();
    EXPECT_EQ(frames, (std::vector<int>{30, 36, 42}));
    EXPECT_EQ(self, 3);
}

TEST_F(EngineTest, UpdatesRunByPriorityAndPauseWhileTheNodeIsOffStage) {
    Scene* scene = runScene();
    std::vector<std::string> order;
    Node* late = Node::create();
    Node* early = Node::create();
    scene->addChild(late);
    scene->addChild(early);
    director()->getScheduler()->scheduleUpdate([&](float) { order.push_back("late"); }, late, 5);
    director()->getScheduler()->scheduleUpdate([&](float) { order.push_back("early"); }, early, -5);
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));

    // A node that is not running keeps its selectors paused until it enters.
    RefPtr<Node> waiting = Node::create();
    int runs = 0;
    waiting->schedule([&](float) { ++runs; }, "tick");
    // The RefPtr keeps the node alive over these steps, while it has no parent.
    step(3);
    EXPECT_EQ(runs, 0);
    scene->addChild(waiting.get());
    step(3);
    EXPECT_EQ(runs, 3);
    waiting->removeFromParentAndCleanup(false);
    step(3);
    EXPECT_EQ(runs, 3);
}
