/*
 * These tests drive the currency bar and the coin exchange dialog in a running scene and read the
 * results from labels, the profile, sound counts and save counts. The profile is the shared state:
 * a test sets amounts there first, then shows the bar, and the bar picks up later changes when a
 * frame passes. The dialog hangs on the running scene rather than on the bar, so it is looked up
 * among the scene's children. It also needs its opening time to pass before its buttons respond.
 */
#include "GameApp.h"
#include "Menus/ChargeLayer.h"
#include "Menus/CoinLayer.h"
#include "ShopTestSupport.h"
#include "scene/LabelBMFont.h"

namespace {

class CurrencyTest : public ShopTest {
protected:
    // Looks at the scene's direct children only and returns the first dialog found, or null when
    // there is none. It cannot tell one dialog from two, so a test that cares about duplicates
    // counts them itself.
    CoinLayer* findDialog() const {
        for (jb::Node* child : director()->getRunningScene()->getChildren()) {
            if (auto* dialog = dynamic_cast<CoinLayer*>(child)) return dialog;
        }
        return nullptr;
    }
};

TEST_F(CurrencyTest, TheBarShowsAmountsChangedElsewhereWithinOneFrame) {
    profile()->setCoin(1234);
    profile()->setDiamond(56);
    ChargeLayer* bar = show(ChargeLayer::create());
    EXPECT_EQ(bar->getCoinLabel()->getString(), "1234");
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "56");
    // The change goes to the profile, not to the bar, so the labels depend on the following step
    // to catch up: 1234 + 6000 gives 7234.
    profile()->addCoin(6000);
    profile()->setDiamond(6);
    step();
    EXPECT_EQ(bar->getCoinLabel()->getString(), "7234");
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "6");
    // Right-aligned: longer numbers grow to the left, away from the coin button.
    EXPECT_EQ(bar->getCoinLabel()->getAnchorPoint().x, 1.0f);
    EXPECT_LT(bar->getCoinLabel()->getPositionX(), bar->getCoinButton()->getPositionX());
}

TEST_F(CurrencyTest, LongAmountsShrinkToStayClearOfTheirIcons) {
    struct Case {
        int coins, diamonds;
    };
    // The first pair checks ordinary short numbers, the second nine and ten digits; 2147483647 is
    // the largest value a 32-bit int holds.
    for (const Case& c : {Case{7, 3}, Case{987654321, 2147483647}}) {
        profile()->setCoin(c.coins);
        profile()->setDiamond(c.diamonds);
        ChargeLayer* bar = show(ChargeLayer::create());
        // Positions are given in the reference frame and scaled to the screen, so the limits hold
        // at other screen sizes too.
        const float coinIcon = 350 * gScaleX, diamondIcon = 615 * gScaleX;
        EXPECT_GT(bar->getCoinLabel()->boundingBox().minX(), coinIcon + 10) << c.coins;
        EXPECT_GT(bar->getDiamondLabel()->boundingBox().minX(), diamondIcon + 10) << c.diamonds;
        // The right edge must stay at 500 for long numbers as well: shrinking may move only the
        // left edge.
        EXPECT_FLOAT_EQ(bar->getCoinLabel()->boundingBox().maxX(), 500 * gScaleX);
    }
}

TEST_F(CurrencyTest, IconsSparkleEveryThreeAndFiveSeconds) {
    ChargeLayer* bar = show(ChargeLayer::create());
    EXPECT_EQ(bar->getCoinSparkles()->getChildrenCount(), 0u);
    // Slightly more than three seconds, so that the timer has surely fired once despite frame
    // rounding.
    run(3.05);
    EXPECT_EQ(bar->getCoinSparkles()->getChildrenCount(), 3u);
    EXPECT_EQ(bar->getDiamondSparkles()->getChildrenCount(), 0u);
    // Now 5.05 s have passed: the diamond's first batch has just appeared, while the coin's batch
    // from 3 s is already gone and its next is not due before 6 s.
    run(2.0);
    EXPECT_EQ(bar->getDiamondSparkles()->getChildrenCount(), 4u);
    // Each one grows, stays and is gone after its delay and 0.6 s.
    EXPECT_EQ(bar->getCoinSparkles()->getChildrenCount(), 0u);
    // This ends at 6.65 s, after the coin's second batch was due, which is why only the diamond's
    // sparkles are expected to be gone.
    run(1.6);
    EXPECT_EQ(bar->getDiamondSparkles()->getChildrenCount(), 0u);
}

TEST_F(CurrencyTest, TheCoinButtonOpensTheExchangeOnTheRunningScene) {
    ChargeLayer* bar = show(ChargeLayer::create());
    press(bar->getCoinButton());
    CoinLayer* dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 100);
    EXPECT_EQ(effects("music/button.ogg"), 1);
}

TEST_F(CurrencyTest, TheExchangeIsDeadWhileOpeningThenTradesAsOftenAsDiamondsLast) {
    // Enough for exactly two exchanges at 50 diamonds each, so that the third press below is
    // refused.
    profile()->setDiamond(100);
    profile()->setCoin(7);
    show(ChargeLayer::create());
    CoinLayer* dialog = CoinLayer::openOnRunningScene();
    ASSERT_NE(dialog, nullptr);
    step();
    SaveCounter saves(dir_);
    // During the 0.4 s opening the buttons do not respond.
    press(dialog->getExchangeButton());
    EXPECT_EQ(profile()->getDiamond(), 100);
    // A press during the opening is not even counted, unlike a refused press later on.
    EXPECT_EQ(profile()->getCoinButton(0), 0);
    run(0.4);
    // Diamonds go 100, 50, 0 and the third press finds none. Two exchanges of 6000 coins on top of
    // the first 7 make 12007, with three presses counted but two purchases.
    for (int i = 0; i < 3; ++i) press(dialog->getExchangeButton());
    EXPECT_EQ(profile()->getDiamond(), 0);
    EXPECT_EQ(profile()->getCoin(), 12007);
    EXPECT_EQ(profile()->getCoinButton(0), 3);
    EXPECT_EQ(profile()->getCoinBuy(0), 2);
    EXPECT_EQ(saves.saves(), 2) << "one save per exchange, none for the press without diamonds";
    // Each of the three answered presses plays both sounds, the refused one included; the press
    // during the opening adds none.
    EXPECT_EQ(effects("music/tipOut.ogg"), 3);
    EXPECT_EQ(effects("music/button.ogg"), 3);
    // Dropping the shared profile makes the next profile() call load from disk, so the checks
    // below prove what was saved and not just what was in memory.
    GameConfigData::purgeSharedGameConfigData();
    EXPECT_EQ(profile()->getCoin(), 12007);
    EXPECT_EQ(profile()->getDiamond(), 0);
}

// At the coin cap the exchange is refused like a press without diamonds: sounds and the press
// count only, nothing taken and nothing saved.
TEST_F(CurrencyTest, AtTheCoinCapTheExchangeTakesNoDiamonds) {
    profile()->setDiamond(80);
    // Only 10 coins of room are left, far less than the 6000 of one exchange, while 80 diamonds
    // would pay for it. The cap is thus the only reason to refuse.
    profile()->setCoin(GameConfigData::kMaxCoin - 10);
    show(ChargeLayer::create());
    CoinLayer* dialog = CoinLayer::openOnRunningScene();
    // Waits out the 0.4 s opening; an earlier press would be ignored and the test would prove
    // nothing about the cap.
    run(0.5);
    SaveCounter saves(dir_);
    press(dialog->getExchangeButton());
    EXPECT_EQ(profile()->getDiamond(), 80);
    EXPECT_EQ(profile()->getCoin(), GameConfigData::kMaxCoin - 10);
    EXPECT_EQ(profile()->getCoinButton(0), 1);
    EXPECT_EQ(profile()->getCoinBuy(0), 0);
    EXPECT_EQ(saves.saves(), 0);
    EXPECT_EQ(effects("music/button.ogg"), 1);
    EXPECT_FALSE(showsShortage(shop::Shortage::Diamonds)) << "the diamonds are there";
}

TEST_F(CurrencyTest, TheExchangeSwallowsTouchesAndCloses) {
    profile()->setDiamond(50);
    ChargeLayer* bar = show(ChargeLayer::create());
    CoinLayer* dialog = CoinLayer::openOnRunningScene();
    step();
    // The bar's coin button lies under the dialog: pressing it opens nothing more.
    press(bar->getCoinButton());
    // The bar is pressed once during the opening and once after it, because the dialog has to hold
    // back touches in both states.
    run(0.5);
    press(bar->getCoinButton());
    int dialogs = 0;
    // Counts the dialogs instead of using findDialog(), which would stop at the first and miss a
    // second one.
    for (jb::Node* child : director()->getRunningScene()->getChildren()) dialogs += dynamic_cast<CoinLayer*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1);
    press(dialog->getCloseButton());
    EXPECT_EQ(findDialog(), nullptr);
    EXPECT_EQ(effects("music/tipOut.ogg"), 2) << "the close button plays its sound twice";
    // 50 diamonds would pay for one exchange, so the unchanged amount shows that no press reached
    // the exchange button.
    EXPECT_EQ(profile()->getDiamond(), 50);
    // With the dialog gone the bar's button works again.
    press(bar->getCoinButton());
    EXPECT_NE(findDialog(), nullptr);
}

}  // namespace
