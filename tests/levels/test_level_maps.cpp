// Every shipped level map opens in the engine's TMX reader, holds its launch events in the object
// group "object1" with the keys the fight reads, and lists them in the order the fight releases
// them (sorted by x, then y), all within reach of the map's scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "tilemap/TMXMapInfo.h"

namespace {

constexpr int kLevels = 28;
const char* const kLaunchKeys[] = {"monsterId", "initPosX", "initPosY", "degree", "velocity"};

// A value's whole-number part, as the fight reads it; false when the text is no number.
bool wholeNumber(const std::string* text, int& out) {
    if (!text || text->empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    if (end == text->c_str() || (*end && *end != '.')) return false;
    out = int(v);
    return true;
}

int numberOf(const jb::TMXDictionary& object, const std::string& key) {
    int v = 0;
    EXPECT_TRUE(wholeNumber(jb::tmxValue(object, key), v)) << key;
    return v;
}

class LevelMap : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { jb::FileUtils::instance().setResourceRoot(JB_RESOURCES); }
};

TEST_P(LevelMap, OpensWithItsEventsInReleaseOrder) {
    const int level = GetParam();
    jb::TMXMapInfo info;
    ASSERT_TRUE(info.initWithFile("levelData/level" + std::to_string(level) + ".tmx")) << info.error();
    EXPECT_EQ(info.orientation(), jb::TMXMapInfo::Orientation::Orthogonal);
    ASSERT_GT(info.mapSize().width, 0);
    ASSERT_GT(info.tileSize().width, 0);
    ASSERT_EQ(info.tilesets().size(), 1u);
    EXPECT_TRUE(jb::FileUtils::instance().isFileExist(info.tilesets()[0].imagePath)) << info.tilesets()[0].imagePath;

    const jb::TMXObjectGroupInfo* group = info.objectGroup("object1");
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->objects.empty());

    struct Event {
        int x, y, index;
    };
    std::vector<Event> events;
    for (size_t i = 0; i < group->objects.size(); ++i) {
        const auto& object = group->objects[i];
        SCOPED_TRACE("object " + std::to_string(i));
        const std::string* name = jb::tmxValue(object, "name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(*name, "cF");
        const int type = numberOf(object, "type");
        EXPECT_TRUE(type >= 0 && type <= 23 && type != 16) << "type " << type;
        for (const char* key : kLaunchKeys) numberOf(object, key);
        EXPECT_EQ(numberOf(object, "monsterId"), type);
        events.push_back({numberOf(object, "x"), numberOf(object, "y"), int(i)});
    }

    // The fight's order: by x, then y, stable. The maps already list the events that way.
    std::vector<Event> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Event& a, const Event& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].index, int(i)) << "event " << i;

    // The map scrolls from the right edge until its far end has passed: an event at x is
    // released once x points have scrolled by, so every x must stay below width + 480.
    const float width = info.mapSize().width * info.tileSize().width * (320.0f / 480.0f);
    EXPECT_GE(sorted.front().x, 0);
    EXPECT_LT(sorted.back().x, width + 480.0f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelMap, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });

}  // namespace
