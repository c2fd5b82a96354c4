/*
 * Follows one round trip between two scenes: the menu's luck button brings up the wheel, and the
 * wheel's leave button brings up a main menu again. Each wait adds up the menu's own animation
 * times plus a margin, so a press comes after the intro has ended.
 */
#include "../menus/MenuTestSupport.h"
#include "Menus/LuckySpinLayer.h"

// The wheel as a player reaches it: the main menu's luck button, and back.
class WheelRoadTest : public MenuTestWithSettings {};

TEST_F(WheelRoadTest, TheLuckButtonOpensTheWheelAndLeavingReturnsToAFreshMainMenu) {
    MainMenu* menu = showMenu();
    run(0.2 + MainMenu::kIntroTime + 0.2);
    press(menuItem(menu, MainMenu::kTagLuck));
    run(MainMenu::kSweepTime + MainMenu::kSceneFadeTime + 0.2);
    LuckySpinLayer* wheel = running<LuckySpinLayer>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(effects("music/tipIn.ogg"), 1);

    // Speed-up is switched on just before leaving, so the final checks can tell the scheduler's
    // scale, back at 1, from the stored choice, still true after a reload.
    press(wheel->getSpeedUpButton());
    press(wheel->getMainMenu()->getChildByTag(LuckySpinLayer::kLeaveTag));
    step();
    MainMenu* back = running<MainMenu>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(running<LuckySpinLayer>(), nullptr);
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
    jb::UserDefault::instance().reload();
    EXPECT_TRUE(jb::UserDefault::instance().getBoolForKey("speedUp", false));
}
