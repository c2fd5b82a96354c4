/*
 * Checks the start-up loading screen: the preload list it builds, the bar that follows each
 * arrival, and the single hand-over to the main menu or the level select. The list depends on
 * whether today's daily reward is collected, so that state is set before the layer is created.
 * Loading then advances only as the tests step frames.
 */
#include <cstdlib>

#include "Menus/LevelSelectLayer.h"
#include "Menus/MainMenu.h"
#include "ScreenTestSupport.h"
#include "StartLoading.h"
#include "ToolsFun/ToolsFun.h"
#include "scene/ProgressTimer.h"

namespace {

// Returns the first child of the type. A null scene gives null, so the result can go straight into
// an expectation.
template <class T>
T* layerOf(const jb::Scene* scene) {
    if (!scene) return nullptr;
    for (jb::Node* child : scene->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

}  // namespace

class StartLoadingTest : public ScreenTest {
protected:
    // Today's daily reward already collected, or not.
    void setDailyCollected(bool collected) {
        ToolsFun* tools = ToolsFun::sharedTools();
        const int month = std::atoi(tools->getSystemMonth().c_str());
        const int day = std::atoi(tools->getSystemData().c_str());
        if (collected) {
            profile()->setDailyData(month, day, 2);
        } else {
            // Not collected means another day of the same month: on the 15th the 14th is stored,
            // and on the 1st the 2nd, since there is no day 0.
            profile()->setDailyData(month, day == 1 ? 2 : day - 1, 2);
        }
    }

    // Runs no frame itself: the list is already readable on return, and the caller decides when
    // loading moves on.
    StartLoading* start(int next) {
        StartLoading* layer = StartLoading::createWithNextLayer(next);
        jb::Scene* scene = jb::Scene::create();
        scene->addChild(layer);
        director()->replaceScene(scene);
        return layer;
    }
};

TEST_F(StartLoadingTest, ThePreloadListHasTheDailyGroupOnlyUntilTodaysRewardIsCollected) {
    struct Case {
        bool collected;
        size_t length;
    };
    // The daily group is ten pictures starting at index 32, so without it the list drops from 154
    // to 144 and main/effectOff.png moves from 42 to 32.
    for (const Case& c : {Case{false, 154}, Case{true, 144}}) {
        setDailyCollected(c.collected);
        start(StartLoading::kNextMainMenu);
        const std::vector<std::string>& list = StartLoading::getLoadImages();
        ASSERT_EQ(list.size(), c.length);
        EXPECT_EQ(list.front(), "weapon/introduce0.png");
        EXPECT_EQ(list[16], "weapon/select.png");
        EXPECT_EQ(list[17], "hero/board.png");
        EXPECT_EQ(list[32] == "daily/bkg.png", !c.collected);
        EXPECT_EQ(list[c.collected ? 32 : 42], "main/effectOff.png");
        EXPECT_EQ(std::count(list.begin(), list.end(), "daily/label7.png"), c.collected ? 0 : 1);
        // The total is the list's length, not the number of distinct files, so removing the
        // duplicate would change both lengths above.
        EXPECT_EQ(std::count(list.begin(), list.end(), "public/diamond0.png"), 2) << "loaded and counted twice";
        EXPECT_EQ(list.back(), "lucky/weapon.png");
    }
}

TEST_F(StartLoadingTest, TheBarFollowsEveryArrivalAndTheLastOneOpensTheNextScreenOnce) {
    setDailyCollected(true);
    // A picture already in the cache completes as well, and still counts.
    ASSERT_NE(textures()->addImage("hero/board.png"), nullptr);
    StartLoading* layer = start(StartLoading::kNextLevelSelect);
    // The layer is still read after the frame that may replace its scene, so the test holds its
    // own reference.
    layer->retain();
    const jb::Node* loading = layer->getParent();
    for (int frame = 0; frame < 1200 && !layer->isLoadingDone(); ++frame) {
        step();
        // 144 is the length with the daily reward collected, as set above; 72 arrivals would read
        // 50.
        EXPECT_FLOAT_EQ(layer->getProgressBar()->getPercentage(), layer->getLoadedCount() * 100.f / 144);
        // The next screen may not open before the last arrival.
        if (!layer->isLoadingDone()) EXPECT_EQ(director()->getRunningScene(), loading);
    }
    ASSERT_TRUE(layer->isLoadingDone());
    EXPECT_EQ(layer->getLoadedCount(), 144) << "missing pictures count as loaded";
    EXPECT_FLOAT_EQ(layer->getProgressBar()->getPercentage(), 100);
    step();
    EXPECT_NE(director()->getRunningScene(), loading);
    EXPECT_NE(layerOf<LevelSelectLayer>(director()->getRunningScene()), nullptr);
    EXPECT_NE(textures()->textureForKey("lucky/weapon.png"), nullptr);
    EXPECT_NE(textures()->textureForKey("startLoading/hero2.png"), nullptr);
    layer->release();

    // Empties the cache even though the level select is still the running scene.
    StartLoading::releaseFiles();
    EXPECT_EQ(textures()->textureCount(), 0u);
}

TEST_F(StartLoadingTest, NextLayerZeroEndsOnTheMainMenuAndOneOnTheLevelSelect) {
    setDailyCollected(true);
    for (int next : {StartLoading::kNextMainMenu, StartLoading::kNextLevelSelect}) {
        StartLoading* layer = start(next);
        layer->retain();
        for (int frame = 0; frame < 1200 && !layer->isLoadingDone(); ++frame) step();
        ASSERT_TRUE(layer->isLoadingDone());
        layer->release();
        // The layer is not touched after its release. The extra frames give a second hand-over
        // time to show up.
        step(3);
        const jb::Scene* running = director()->getRunningScene();
        EXPECT_EQ(layerOf<MainMenu>(running) != nullptr, next == StartLoading::kNextMainMenu) << next;
        EXPECT_EQ(layerOf<LevelSelectLayer>(running) != nullptr, next == StartLoading::kNextLevelSelect) << next;
        EXPECT_EQ(layerOf<StartLoading>(running), nullptr) << "the loading screen hands over once";
    }
}
