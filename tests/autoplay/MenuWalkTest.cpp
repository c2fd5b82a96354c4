#include <memory>

#include "../menus/MenuTestSupport.h"
#include "AutoPlay/AutoPlayer.h"
#include "AutoPlay/MenuWalk.h"
#include "Fight/LoadingLayer.h"

namespace {
constexpr menuwalk::Dwell kWait{1, 1, 1};
}

class MenuWalkTest : public MenuTest {
protected:
    void unlockUpTo(int level) {
        for (int i = 0; i < level; ++i) profile()->setMaxUnLockLevel();
    }
    // Frames until a level's loading screen runs, or -1.
    int framesToLoading(int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (running<LoadingLayer>()) return frame;
            step();
        }
        return -1;
    }
};

TEST_F(MenuWalkTest, OnTheLevelSelectItTurnsToTheHighestOpenLevel) {
    struct Case {
        int unlocked, current;
        int arrow;   // the arrow it presses first, or 0 when the level is on the page shown
    };
    for (const Case& c : {Case{0, 0, 0}, Case{6, 0, 0}, Case{9, 0, LevelSelectLayer::kTagRight},
                          Case{27, 3, LevelSelectLayer::kTagRight}, Case{3, 25, LevelSelectLayer::kTagLeft}}) {
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        unlockUpTo(c.unlocked);
        profile()->setCurLevel(c.current);
        LevelSelectLayer* layer = showLevels();
        int dwell = 0;
        jb::MenuItem* first = menuwalk::levelSelectButton(layer, kWait, dwell);
        ASSERT_NE(first, nullptr) << c.unlocked;
        if (c.arrow) {
            EXPECT_EQ(first, layer->getControlMenu()->getChildByTag(c.arrow)) << c.unlocked;
        } else {
            EXPECT_EQ(first, layer->getLevelButton(c.unlocked)) << c.unlocked;
        }
    }
}

// From the main menu after its intro, through the touch path only: LEVELS, the arrows, the
// level twice, and the level's loading screen with that level current.
TEST_F(MenuWalkTest, TheBotWalksFromTheMainMenuIntoTheHighestOpenLevel) {
    struct Case {
        int unlocked;
        bool dailyDue;
    };
    for (const Case& c : {Case{0, true}, Case{16, false}}) {
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        unlockUpTo(c.unlocked);
        setDailyCollected(!c.dailyDue);
        profile()->setLuckyCount(0);   // no wheel on the way (WheelHabitTest)
        auto bot = std::make_unique<AutoPlayer>(AutoPlayer::Style::Good, 5);
        showMenu();
        ASSERT_GT(framesToLoading(60 * 20), 0) << c.unlocked;
        EXPECT_EQ(profile()->getCurLevel(), c.unlocked);
        EXPECT_EQ(profile()->getLevelEnter(c.unlocked), 1);
        if (c.dailyDue) EXPECT_FALSE(DailyLogin::isDueToday()) << "the reward was collected on the way";
        bot.reset();
    }
}
