/*
 * Checks what the bot does with stored spins, once over a whole walk and once at the wheel itself.
 * The walk steps frames with a live AutoPlayer and judges it by the scenes that run and by the
 * profile's counters. The other test has no bot: it asks for the button choice directly and
 * presses the spin button itself.
 */
#include <memory>

#include "../menus/MenuTestSupport.h"
#include "AutoPlay/AutoPlayer.h"
#include "AutoPlay/WheelHabit.h"
#include "Fight/LoadingLayer.h"
#include "Menus/LuckySpinLayer.h"

class WheelHabitTest : public MenuTestWithSettings {};

// From the main menu, through the touch path only: the wheel while spins are stored, every spin
// spun, back to the main menu and on to the levels; without spins straight to the levels.
TEST_F(WheelHabitTest, TheBotSpinsOutItsSpinsThenPlays) {
    for (int spins : {0, 2, 5}) {
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        profile()->setLuckyCount(spins);
        profile()->setLuckTotalCount(60);
        auto bot = std::make_unique<AutoPlayer>(AutoPlayer::Style::Good, 5);
        showMenu();
        bool sawWheel = false;
        int frame = 0;
        // The frame limit ends a walk that gets stuck, and the assertion after the loop reports
        // it.
        for (; frame < 60 * 90 && !running<LoadingLayer>(); ++frame) {
            if (running<LuckySpinLayer>()) sawWheel = true;
            step();
        }
        ASSERT_TRUE(running<LoadingLayer>()) << spins << " spins";
        EXPECT_EQ(sawWheel, spins > 0) << spins;
        EXPECT_EQ(profile()->getLuckyCount(), 0) << spins;
        // The total starts at 60 and grows by one per spin, so five spins end at 65.
        EXPECT_EQ(profile()->getLuckTotalCount(), 60 + spins) << spins;
        EXPECT_EQ(profile()->getLuckBuy(0) + profile()->getLuckButton(0), 0) << "it never buys";
        bot.reset();
    }
}

TEST_F(WheelHabitTest, OnTheWheelItWaitsForTheSelectorAndLeavesWhenSpunOut) {
    profile()->setLuckyCount(1);
    LuckySpinLayer* wheel = show<LuckySpinLayer>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheelhabit::wheelButton(wheel), wheel->getMainMenu()->getChildByTag(LuckySpinLayer::kSpinTag));
    press(wheel->getMainMenu()->getChildByTag(LuckySpinLayer::kSpinTag));
    ASSERT_TRUE(wheel->isSpinning());
    // While the wheel turns there is no button to press, so the choice is null.
    EXPECT_EQ(wheelhabit::wheelButton(wheel), nullptr);
    while (wheel->isSpinning()) step();
    EXPECT_EQ(wheelhabit::wheelButton(wheel), wheel->getMainMenu()->getChildByTag(LuckySpinLayer::kLeaveTag));
}
