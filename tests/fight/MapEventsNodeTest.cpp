/*
 * Checks the level timeline: map objects become events sorted by position, and a scrolling map
 * releases them as their x passes the right edge at 480. A test creates the node, reads its
 * events, adds it to the scene and calls startMove(); without that last call the map stands still.
 * step() moves the scroll, and getIsAbledEvent() then hands out at most one due event per call.
 * The newest node is also the shared one, which TearDown frees before the director goes.
 */
#include <climits>

#include "Fight/MapEventsNode.h"
#include "tilemap/TMXTiledMap.h"
#include "FightTestSupport.h"

namespace {

// Values are strings, as in a map file. The nine keys have a fixed order, which the sorting test
// relies on when it expects "name" first and "velocity" last.
MapObject launch(int x, int y, int type, const char* name = "cF") {
    return {{"name", name}, {"type", std::to_string(type)}, {"x", std::to_string(x)}, {"y", std::to_string(y)},
            {"monsterId", std::to_string(type)}, {"initPosX", "400"}, {"initPosY", "-50"}, {"degree", "90"},
            {"velocity", "1000"}};
}

}  // namespace

TEST(MapValueTest, ReadsTheWholeNumberPart) {
    struct Case {
        const char* text;
        int value;
    };
    // Reading stops at the first character that cannot continue a whole number, so "1e3" gives 1
    // and ".5" gives 0. Text without leading digits gives 0, and values beyond the int range stop
    // at its limits instead of wrapping.
    const Case cases[] = {{"12", 12},       {"12.7", 12},  {"-3", -3},     {"-3.9", -3},         {"  7", 7},
                          {"+5", 5},        {"5x", 5},     {"abc", 0},     {"", 0},              {"-", 0},
                          {".5", 0},        {"1e3", 1},    {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const Case& c : cases) EXPECT_EQ(mapValueToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(LevelEventsTest, SortedByXThenYKeepingEveryKeyInOrder) {
    std::vector<MapObject> objects = {launch(300, 5, 1), launch(100, 50, 2), launch(100, 10, 3),
                                      {{"name", "addTip"}, {"x", "0"}, {"y", "0"}, {"tipId", "4"}},
                                      launch(300, 5, 4)};
    auto events = buildLevelEvents(objects);
    ASSERT_EQ(events.size(), 5u);
    std::vector<int> types;
    for (const auto& e : events) types.push_back(e->type);
    // At x = 100, y = 10 comes before y = 50, giving types 3, 2. Types 1 and 4 share (300, 5) and
    // stay in input order, which needs a stable sort.
    EXPECT_EQ(types, (std::vector<int>{0, 3, 2, 1, 4}));   // equal x and y keep the map's order
    EXPECT_EQ(events[0]->name, "addTip");
    EXPECT_EQ(events[1]->x, 100);
    EXPECT_EQ(events[1]->y, 10);
    ASSERT_EQ(events[1]->values.size(), 9u);
    EXPECT_EQ(events[1]->values[0].key, "name");
    EXPECT_EQ(events[1]->values[8].key, "velocity");
    EXPECT_EQ(*events[1]->find("degree"), "90");
    EXPECT_EQ(events[0]->find("velocity"), nullptr);
}

TEST(LevelEventsTest, MissingOrBrokenPositionsReadAsZero) {
    std::vector<MapObject> objects = {{{"name", "cF"}, {"x", "12.7"}, {"type", "junk"}}, {{"name", "cF"}}};
    auto events = buildLevelEvents(objects);
    ASSERT_EQ(events.size(), 2u);
    // The second object has no x and reads as 0, so it moves ahead of the first, whose "12.7" is
    // cut to 12.
    EXPECT_EQ(events[0]->x, 0);   // the object without x comes first
    EXPECT_EQ(events[1]->x, 12);
    EXPECT_EQ(events[1]->type, 0);
}

class MapEventsNodeTest : public FightTest {
protected:
    // Stops short of startMove(), so the returned node is paused with its events read. The scene
    // holds it, and it is also the shared node until another is created.
    MapEventsNode* makeNode(float width, std::vector<MapObject> objects) {
        MapEventsNode* node = MapEventsNode::createWithObjects(width, std::move(objects));
        EXPECT_EQ(MapEventsNode::sharedMapEventsNode(), node);
        node->readEventsByThread();
        scene_->addChild(node);
        return node;
    }

    void TearDown() override {
        // Runs while the director and scene still exist. It also keeps the shared pointer from
        // reaching the next test.
        MapEventsNode::freeMapEventsNode();
        FightTest::TearDown();
    }

    // One fight update: the next released event's type, or -1.
    int poll(MapEventsNode* node) {
        // Counts as an update of its own: a due event is used up by the call, so polling twice in
        // one frame can release two events.
        const LevelEvent* e = node->getIsAbledEvent();
        return e ? e->type : -1;
    }
};

TEST_F(MapEventsNodeTest, StartsPausedAtTheRightEdge) {
    MapEventsNode* node = makeNode(1000, {launch(0, 0, 1)});
    EXPECT_TRUE(node->getPauseState());
    EXPECT_FLOAT_EQ(node->getMap()->getPositionX(), 480);
    EXPECT_FLOAT_EQ(node->getMapSpeed(), 90);
    step(10);
    EXPECT_EQ(poll(node), -1);   // not scrolling: nothing is due
}

TEST_F(MapEventsNodeTest, EventsComeOutOnePerUpdateInOrderThenParseOver) {
    MapEventsNode* node = makeNode(2000, {launch(0, 0, 5), launch(40, 80, 7), launch(40, 20, 6), launch(500, 0, 8)});
    // The scroll covers 480 + 2000 points in 2000 / 90 s, or 111.6 points per second, so the event
    // at x = 500 takes about 4.5 s to come due.
    node->startMove();
    EXPECT_FALSE(node->getPauseState());
    step();   // the scroll moves the map left of its start: x = 0 is due
    EXPECT_EQ(poll(node), 5);
    EXPECT_EQ(poll(node), -1);
    // Scroll until x = 40 has passed the right edge: the two events at x = 40 come out on
    // consecutive updates, the smaller y first.
    while (node->getMap()->getPositionX() + 40 >= 480) step();
    EXPECT_EQ(poll(node), 6);
    EXPECT_EQ(poll(node), 7);
    EXPECT_EQ(poll(node), -1);
    // An empty poll alone does not end the timeline: the event at x = 500 is still waiting.
    EXPECT_FALSE(node->getParseOver());
    while (node->getMap()->getPositionX() + 500 >= 480) step();
    EXPECT_EQ(poll(node), 8);
    // Handing out the last event is not the end either. The next poll, which finds no event left,
    // sets the flag, so a caller can handle the last event first.
    EXPECT_FALSE(node->getParseOver());
    EXPECT_EQ(poll(node), -1);
    EXPECT_TRUE(node->getParseOver());
}

TEST_F(MapEventsNodeTest, ScrollsSlightlyFasterThanTheMapSpeed) {
    // A frame scrolls 135 / 60 = 2.25 points, so the tolerance of 0.5 below would notice a single
    // frame too many or too few.
    MapEventsNode* node = makeNode(960, {});
    node->startMove();
    run(1.0);
    // From 480 to -960 in 960 / 90 s: 90 * (1 + 480 / 960) = 135 points per second.
    EXPECT_NEAR(node->getMap()->getPositionX(), 480 - 135, 0.5);
}

TEST_F(MapEventsNodeTest, PauseKeepsThePositionAndResumeGoesOn) {
    MapEventsNode* node = makeNode(960, {});
    node->startMove();
    run(0.5);
    node->pauseMove();
    EXPECT_TRUE(node->getPauseState());
    float x = node->getMap()->getPositionX();
    run(0.5);
    // Half a second of scrolling would be about 67 points, so standing still here shows that the
    // pause stopped the scroll itself and not just the flag.
    EXPECT_FLOAT_EQ(node->getMap()->getPositionX(), x);
    node->resumeMapAction();
    run(0.5);
    EXPECT_LT(node->getMap()->getPositionX(), x);
}

TEST_F(MapEventsNodeTest, RetryRewindsAndKeepsTheEvents) {
    MapEventsNode* node = makeNode(1000, {launch(0, 0, 1), launch(10, 0, 2)});
    node->startMove();
    run(1);
    EXPECT_EQ(poll(node), 1);
    EXPECT_EQ(poll(node), 2);
    EXPECT_EQ(poll(node), -1);
    ASSERT_TRUE(node->getParseOver());
    node->retryMapEvent();
    EXPECT_TRUE(node->getPauseState());
    EXPECT_FALSE(node->getParseOver());
    // Rewinding resets the count of released events and keeps the list, so a retry needs no second
    // reading of the level.
    EXPECT_EQ(node->getReleasedCount(), 0u);
    EXPECT_FLOAT_EQ(node->getMap()->getPositionX(), 480);
    run(0.5);
    EXPECT_FLOAT_EQ(node->getMap()->getPositionX(), 480);   // the old scroll is stopped
    // A retry leaves the node paused. After this start one frame is enough to release the event at
    // x = 0 again.
    node->startMove();
    step();
    EXPECT_EQ(poll(node), 1);
}

TEST_F(MapEventsNodeTest, EventsThatLaunchNothingAreHandedOutLikeOthers) {
    // The node releases by position alone and leaves the meaning of a name to its caller. The
    // missing y and the unreadable one both count as 0.
    MapEventsNode* node = makeNode(1000, {{{"name", "addStory"}, {"x", "0"}, {"storyId", "2"}},
                                          {{"name", "strange"}, {"x", "1"}, {"y", "bad"}}});
    node->startMove();
    run(0.5);
    const LevelEvent* story = node->getIsAbledEvent();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->name, "addStory");
    const LevelEvent* strange = node->getIsAbledEvent();
    ASSERT_NE(strange, nullptr);
    EXPECT_EQ(strange->name, "strange");
    EXPECT_EQ(strange->y, 0);
}

TEST_F(MapEventsNodeTest, FreeingRemovesTheSharedNode) {
    MapEventsNode* first = makeNode(100, {});
    MapEventsNode* second = MapEventsNode::createWithObjects(100, {});
    EXPECT_EQ(MapEventsNode::sharedMapEventsNode(), second);
    EXPECT_EQ(first->getParent(), scene_);   // replaced as the shared one, not taken away
    // This node was not added to a scene. Removing it still has to clear the shared pointer, and
    // must leave the first node where it is.
    second->removeMapEventNode();
    EXPECT_EQ(MapEventsNode::sharedMapEventsNode(), nullptr);
    first->removeMapEventNode();
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(MapEventsNodeTest, AnOddLevelFilePlaysWhatItCan) {
    jb::FileUtils::instance().setResourceRoot(JB_TEST_DATA "/fight");
    MapEventsNode* node = MapEventsNode::create("odd_level.tmx");
    ASSERT_NE(node, nullptr);
    node->readEventsByThread();
    // 30 tiles of 32 pixels, at 320 / 480.
    EXPECT_FLOAT_EQ(node->getMapWidth(), 640);
    const auto& events = node->getEvents();
    ASSERT_EQ(events.size(), 5u);   // only the group "object1"
    std::vector<std::string> names;
    std::vector<int> xs, types;
    for (const auto& e : events) {
        names.push_back(e->name);
        xs.push_back(e->x);
        types.push_back(e->type);
    }
    // Unnamed and unfamiliar objects stay in the list, and a negative x sorts first. The two
    // events at x = 32 are told apart by their names.
    EXPECT_EQ(names, (std::vector<std::string>{"", "cF", "addTip", "dance", "cF"}));
    EXPECT_EQ(xs, (std::vector<int>{-40, 0, 32, 32, 64}));
    EXPECT_EQ(types, (std::vector<int>{99, 0, 0, 7, 2}));
    // Hides the helper launch() for the rest of this test.
    const LevelEvent& launch = *events[4];
    EXPECT_EQ(mapValueToInt(*launch.find("initPosX")), 400);
    EXPECT_EQ(mapValueToInt(*launch.find("degree")), 0);
    EXPECT_EQ(mapValueToInt(*launch.find("velocity")), 1200);
    EXPECT_EQ(events[1]->find("velocity"), nullptr);
    EXPECT_EQ(*events[3]->find("colour"), "blue");
}

TEST_F(MapEventsNodeTest, AMissingLevelFileGivesAnEmptyTimeline) {
    MapEventsNode* node = MapEventsNode::create("levelData/level99.tmx");
    // A level that cannot be read still gives a node that scrolls, so the fight can end through
    // getParseOver() and needs no null check.
    ASSERT_NE(node, nullptr);
    node->readEventsByThread();
    EXPECT_TRUE(node->getEvents().empty());
    EXPECT_TRUE(logged("levelData/level99.tmx"));
    scene_->addChild(node);
    node->startMove();
    step(2);
    EXPECT_EQ(node->getIsAbledEvent(), nullptr);
    EXPECT_TRUE(node->getParseOver());
}

TEST_F(MapEventsNodeTest, TheShippedLevelsLaunchKnownMonsters) {
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    for (int level = 0; level < 28; ++level) {
        std::string file = "levelData/level" + std::to_string(level) + ".tmx";
        MapEventsNode* node = MapEventsNode::create(file);
        ASSERT_NE(node, nullptr);
        node->readEventsByThread();
        EXPECT_GT(node->getMapWidth(), 0) << file;
        int launches = 0;
        for (const auto& e : node->getEvents()) {
            if (e->name != "cF") continue;
            ++launches;
            // Monster ids run from 0 to 23; createMonsterById() returns null for 24, so a higher
            // type in a level would launch nothing.
            EXPECT_GE(e->type, 0) << file;
            EXPECT_LE(e->type, 23) << file;
        }
        EXPECT_GT(launches, 0) << file;
        // Releases the shared node before the next level replaces it.
        MapEventsNode::freeMapEventsNode();
    }
}

TEST_F(MapEventsNodeTest, TheTileLayersScrollWithTheTimeline) {
    jb::FileUtils::instance().setResourceRoot(JB_RESOURCES);
    MapEventsNode* node = MapEventsNode::create("levelData/level0.tmx");
    ASSERT_NE(node, nullptr);
    auto* map = dynamic_cast<jb::TMXTiledMap*>(node->getMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getParent(), node);
    EXPECT_EQ(map->getZOrder(), 1);
    EXPECT_GT(map->getChildrenCount(), 0u);   // its tile layers
    EXPECT_FLOAT_EQ(node->getMapWidth(), map->getMapSize().width * map->getTileSize().width * 320 / 480);
    scene_->addChild(node);
    node->startMove();
    run(1);
    // The tile map is the very node whose position decides which events are due, so scenery and
    // launches cannot drift apart.
    EXPECT_LT(map->getPositionX(), 480);
}
