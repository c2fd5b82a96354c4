/*
 * These tests cover the hero and weapon screens, which share one base: a strip of cards, a button
 * on each card and an upgrade dialog. What a press on a card does depends on the profile: a locked
 * owner is unlocked if the diamonds suffice, an owned one becomes current, and the current one
 * opens the dialog. The dialog then spends coins for one level or diamonds for all remaining ones.
 * Purchases are saved at once, but a mere choice is saved when the screen is left. Levels and
 * amounts are set before a screen is created, because the cards are built from them.
 */
#include "GameApp.h"
#include "Menus/ChargeLayer.h"
#include "Menus/CoinLayer.h"
#include "Menus/HeroChoiceLayer.h"
#include "Menus/OwnerStyle.h"
#include "Menus/WeaponLayer.h"
#include "ShopTestSupport.h"
#include "scene/LabelBMFont.h"
#include "scene/ProgressTimer.h"

#include <algorithm>

namespace {

class OwnerScreensTest : public ShopTest {
protected:
    HeroChoiceLayer* heroes() { return show(HeroChoiceLayer::create()); }
    WeaponLayer* weapons() { return show(WeaponLayer::create()); }

    // A missing label yields "(none)" instead of a crash, so the comparison fails with a readable
    // text.
    static std::string levelText(OwnerViewLayer* view, int i) {
        auto* label = dynamic_cast<jb::LabelBMFont*>(view->getCard(i)->getChildByTag(OwnerViewLayer::kLevelLabelTag));
        return label ? label->getString() : "(none)";
    }
    // The exchange is a child of the running scene and not of the upgrade dialog, so the search
    // starts at the scene.
    bool exchangeOpen() const {
        for (jb::Node* child : director()->getRunningScene()->getChildren()) {
            if (dynamic_cast<CoinLayer*>(child)) return true;
        }
        return false;
    }
};

TEST_F(OwnerScreensTest, TheHeroScreenShowsLevelsLocksAndTheCurrentHero) {
    HeroChoiceLayer* screen = heroes();
    OwnerViewLayer* view = screen->getView();
    EXPECT_EQ(effects("music/tipIn.ogg"), 1);
    ASSERT_EQ(view->getCardCount(), 3);
    EXPECT_EQ(view->getStrip()->getChildrenCount(), 5u) << "three cards, the empty card and the button menu";
    // A new profile owns the first hero at level 1; level 0 means locked.
    const char* levels[] = {"1", "0", "0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(levelText(view, i), levels[i]) << i;
        const bool locked = i > 0;
        EXPECT_EQ(view->getCard(i)->getChildByTag(OwnerViewLayer::kLockIconTag) != nullptr, locked) << i;
        EXPECT_EQ(view->getCard(i)->getChildByTag(OwnerViewLayer::kLockPriceTag) != nullptr, locked) << i;
        EXPECT_EQ(view->getCard(i)->getChildByTag(OwnerViewLayer::kLockLabelTag) != nullptr, locked) << i;
        EXPECT_EQ(view->getHighlight(i)->isVisible(), i == 0) << i;
        EXPECT_EQ(view->getSelectMark(i)->isVisible(), i == 0) << i;
        // Button tags run on from 710 in card order, so the tag identifies the owner.
        EXPECT_EQ(view->getButton(i)->getTag(), 710 + i);
    }
    auto* price = dynamic_cast<jb::LabelBMFont*>(view->getCard(2)->getChildByTag(OwnerViewLayer::kLockPriceTag));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "266");
    EXPECT_EQ(screen->getExitButton()->getTag(), 700);
    EXPECT_EQ(screen->getChargeLayer()->getZOrder(), 100);
}

TEST_F(OwnerScreensTest, PressingTheCurrentHeroOpensTheDialogAnotherOwnedOneOnlyMovesTheHighlight) {
    // Owned before the screen is built, so the first press below selects the hero instead of
    // trying to buy it.
    setLevel(OwnerKind::Hero, 2, 3);
    HeroChoiceLayer* screen = heroes();
    OwnerViewLayer* view = screen->getView();
    SaveCounter saves(dir_);
    // The same button is pressed twice: the first press makes hero 2 current, and only the second
    // finds it current and opens the dialog.
    press(view->getButton(2));
    EXPECT_EQ(screen->getDialog(), nullptr);
    EXPECT_EQ(profile()->getCurHeroId(), 2);
    EXPECT_TRUE(view->getHighlight(2)->isVisible());
    EXPECT_FALSE(view->getHighlight(0)->isVisible());
    EXPECT_EQ(saves.saves(), 0) << "the choice is saved when the screen is left";
    press(view->getButton(2));
    ASSERT_NE(screen->getDialog(), nullptr);
    EXPECT_EQ(screen->getDialog()->getOwnerId(), 2);
    EXPECT_EQ(screen->getDialog()->getZOrder(), OwnerChoiceLayer::kDialogZ);
    // While the dialog is open, the screen's menu, the card buttons and the strip's dragging are
    // all switched off. Closing the dialog has to switch them on again.
    EXPECT_FALSE(screen->getMenu()->isEnabled());
    EXPECT_FALSE(view->getButtonMenu()->isEnabled());
    EXPECT_FALSE(view->isTouchEnabled());
}

TEST_F(OwnerScreensTest, UnlockingWithExactlyThePriceMakesTheHeroCurrentAndOpensItsDialog) {
    // Exactly the price of hero 1, the lowest amount that must succeed; one diamond less is tested
    // further down.
    profile()->setDiamond(100);
    HeroChoiceLayer* screen = heroes();
    SaveCounter saves(dir_);
    press(screen->getView()->getButton(1));
    EXPECT_EQ(profile()->getDiamond(), 0);
    EXPECT_EQ(shop::level(OwnerKind::Hero, 1), 1);
    EXPECT_EQ(profile()->getCurHeroId(), 1);
    EXPECT_EQ(saves.saves(), 1);
    ASSERT_NE(screen->getDialog(), nullptr);
    EXPECT_EQ(screen->getDialog()->getOwnerId(), 1);
    // The lock goes at once, while the level on the card is renewed only when the dialog closes.
    EXPECT_EQ(screen->getView()->getCard(1)->getChildByTag(OwnerViewLayer::kLockIconTag), nullptr);
    // Event 14 reports the press on a locked hero and event 16 the unlocking, so a successful
    // press sends both.
    ASSERT_EQ(eventsOfKind(14).size(), 1u);
    EXPECT_NE(eventsOfKind(14)[0].find(R"("ext1":"1","ext2":"count_1","ext3":"")"), std::string::npos) << eventsOfKind(14)[0];
    ASSERT_EQ(eventsOfKind(16).size(), 1u);
    EXPECT_NE(eventsOfKind(16)[0].find(R"("ext2":"count_1")"), std::string::npos);
    // Leaving the dialog shows the new level on the card.
    EXPECT_EQ(levelText(screen->getView(), 1), "0");
    press(screen->getDialog()->getExitButton());
    EXPECT_EQ(screen->getDialog(), nullptr);
    EXPECT_EQ(levelText(screen->getView(), 1), "1");
    EXPECT_TRUE(screen->getMenu()->isEnabled());
    EXPECT_TRUE(screen->getView()->isTouchEnabled());
}

TEST_F(OwnerScreensTest, ShortOfDiamondsALockedPressIsOnlyCountedAndReported) {
    struct Case {
        bool weapon;
        int id, diamonds, event;
    };
    // The heroes are one diamond short, 99 of 100 and 265 of 266, to test the boundary from below.
    // The last column is the event of a locked press: 14 for heroes and 15 for weapons.
    const Case cases[] = {{false, 1, 99, 14}, {false, 2, 265, 14}, {true, 4, 287, 15}, {true, 1, 79, 15}};
    for (const Case& c : cases) {
        GameConfigData::purgeSharedGameConfigData();
        std::filesystem::remove(dir_ + "config.xml");
        profile()->setDiamond(c.diamonds);
        // Puts the starting state on disk, so that the bytes taken below are a real basis for
        // comparison.
        profile()->writeData();
        log_.clear();
        const std::string before = savedBytes();
        // The two screens are different types, so one branch is cast to the common base to give
        // the conditional expression a type.
        OwnerChoiceLayer* screen = c.weapon ? static_cast<OwnerChoiceLayer*>(weapons()) : heroes();
        // Weapon 4's card is reached by scrolling two cards along.
        if (c.weapon && c.id >= 3) {
            // 356 is two cards of 178. The strip is moved directly, and the short run lets the
            // buttons adapt to it, as those beyond the window do not respond.
            screen->getView()->getStrip()->setPositionX(-356 * gScaleX);
            run(0.2);
        }
        press(screen->getView()->getButton(c.id));
        const OwnerKind kind = c.weapon ? OwnerKind::Weapon : OwnerKind::Hero;
        EXPECT_EQ(shop::level(kind, c.id), 0) << c.id;
        EXPECT_EQ(profile()->getDiamond(), c.diamonds);
        // The press is counted in memory only, which fits the unchanged file below.
        EXPECT_EQ(shop::lockedPresses(kind, c.id), 1);
        EXPECT_EQ(eventsOfKind(c.event).size(), 1u) << c.event;
        // The unlocking event has the number of the press event plus two, 16 for heroes and 17 for
        // weapons, and must not be sent here.
        EXPECT_EQ(eventsOfKind(c.event + 2).size(), 0u);
        EXPECT_EQ(screen->getDialog(), nullptr);
        EXPECT_EQ(savedBytes(), before) << "nothing saved";
    }
}

TEST_F(OwnerScreensTest, TheLastCoinUpgradeReachesTheTopAndDisablesBothButtons) {
    // One level below the top of 20, with exactly the 955 coins the last step costs, so the level
    // cap and the price limit are tested together.
    setLevel(OwnerKind::Hero, 0, 19);
    profile()->setCoin(955);
    HeroChoiceLayer* screen = heroes();
    press(screen->getView()->getButton(0));
    OwnerUpLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevelLabel()->getString(), "19");
    // The bonus is two percent per level: 38 at level 19 and 40 at level 20.
    EXPECT_EQ(dialog->getBonusLabel()->getString(), "38 %");
    EXPECT_EQ(dialog->getCoinCostLabel()->getString(), "955");
    EXPECT_EQ(dialog->getDiamondCostLabel()->getString(), "50");
    EXPECT_EQ(dialog->getUpButton()->getTag(), 903);
    EXPECT_EQ(dialog->getFullButton()->getTag(), 904);
    EXPECT_EQ(dialog->getExitButton()->getTag(), 900);
    SaveCounter saves(dir_);
    press(dialog->getUpButton());
    EXPECT_EQ(shop::level(OwnerKind::Hero, 0), 20);
    EXPECT_EQ(profile()->getCoin(), 0);
    EXPECT_EQ(saves.saves(), 1);
    EXPECT_EQ(effects("music/upHero.ogg"), 1);
    EXPECT_EQ(dialog->getLevelLabel()->getString(), "20");
    EXPECT_EQ(dialog->getBonusLabel()->getString(), "40 %");
    EXPECT_FLOAT_EQ(dialog->getLevelBar()->getPercentage(), 100);
    // Both buttons go dead, the diamond one too, since no levels are left to buy.
    EXPECT_FALSE(dialog->getUpButton()->isEnabled());
    EXPECT_FALSE(dialog->getFullButton()->isEnabled());
    // The sweep runs over the pressed button and returns to empty.
    EXPECT_GT(dialog->getSweep()->getPercentage(), 0);
    // Long enough for the sweep to finish; right after the press it must still be on its way.
    run(0.35);
    EXPECT_EQ(dialog->getSweep()->getPercentage(), 0);
}

TEST_F(OwnerScreensTest, ShortOfCoinsTheExchangeOpensAndNothingChangesOnDisk) {
    setLevel(OwnerKind::Weapon, 0, 4);
    // Not enough for the step from level 4, so the upgrade is refused and the exchange is offered
    // instead.
    profile()->setCoin(54);
    profile()->writeData();
    // Taken after the write and before the screen opens, so a save at any later point in the test
    // that alters the file would show.
    const std::string before = savedBytes();
    WeaponLayer* screen = weapons();
    press(screen->getView()->getButton(0));
    OwnerUpLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getUpButton()->getTag(), 703);
    press(dialog->getUpButton());
    EXPECT_TRUE(exchangeOpen());
    EXPECT_EQ(shop::level(OwnerKind::Weapon, 0), 4);
    EXPECT_EQ(profile()->getCoin(), 54);
    EXPECT_EQ(savedBytes(), before);
    EXPECT_EQ(effects("music/upWeapon.ogg"), 0);
}

TEST_F(OwnerScreensTest, MaxingOutAWeaponReportsBothEventsAndSavesOnce) {
    setLevel(OwnerKind::Weapon, 0, 7);
    // Going straight to the top costs 50 diamonds, the price the dialog also shows at level 19; 60
    // leaves 10.
    profile()->setDiamond(60);
    WeaponLayer* screen = weapons();
    press(screen->getView()->getButton(0));
    OwnerUpLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    SaveCounter saves(dir_);
    press(dialog->getFullButton());
    EXPECT_EQ(shop::level(OwnerKind::Weapon, 0), 20);
    EXPECT_EQ(profile()->getDiamond(), 10);
    EXPECT_EQ(saves.saves(), 1);
    // Event 11 reports the press and event 13 the completed upgrade.
    ASSERT_EQ(eventsOfKind(11).size(), 1u);
    EXPECT_NE(eventsOfKind(11)[0].find(R"("ext1":"0","ext2":"count_1","ext3":"")"), std::string::npos);
    ASSERT_EQ(eventsOfKind(13).size(), 1u);
    // The event names level 7, the level before the upgrade, although the owner is at 20 by now.
    EXPECT_NE(eventsOfKind(13)[0].find(R"("ext2":"count_1","ext3":"level_7")"), std::string::npos) << eventsOfKind(13)[0];
    EXPECT_FALSE(dialog->getFullButton()->isEnabled());
    // Short of diamonds, the full button is counted and reported only.
    GameConfigData::purgeSharedGameConfigData();
}

TEST_F(OwnerScreensTest, ATapStormUpgradesOncePerAffordableTapAndNeverGoesNegative) {
    setLevel(OwnerKind::Hero, 0, 1);
    profile()->setCoin(10 + 20 + 35 + 5);   // levels 1 -> 4, five coins left
    HeroChoiceLayer* screen = heroes();
    press(screen->getView()->getButton(0));
    OwnerUpLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    SaveCounter saves(dir_);
    // The three steps cost 10, 20 and 35 coins. Each tap is paid and saved on its own, so three
    // taps mean three saves.
    for (int i = 0; i < 3; ++i) press(dialog->getUpButton());
    EXPECT_EQ(shop::level(OwnerKind::Hero, 0), 4);
    EXPECT_EQ(profile()->getCoin(), 5);
    EXPECT_EQ(saves.saves(), 3);
    // The next taps find too few coins: the exchange opens over everything and takes the rest.
    for (int i = 0; i < 10; ++i) press(dialog->getUpButton());
    EXPECT_EQ(shop::level(OwnerKind::Hero, 0), 4);
    EXPECT_EQ(profile()->getCoin(), 5);
    EXPECT_EQ(saves.saves(), 3);
    // Ten more taps must not stack up exchanges, so they are counted; exchangeOpen() would be
    // content with the first.
    int dialogs = 0;
    for (jb::Node* child : director()->getRunningScene()->getChildren()) dialogs += dynamic_cast<CoinLayer*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(OwnerScreensTest, WeaponButtonsFollowTheStripsScrollPosition) {
    struct Case {
        float x;          // strip position, reference frame
        int disabled;     // the button that does not respond, or -1
    };
    // The switches lie at a quarter card and at one and a quarter: 44.5 and 222.5 with cards of
    // 178. The values on either side, such as -44 and -45, pin them down.
    const Case cases[] = {{0, 3}, {-44, 3}, {-45, 4}, {-178, 4}, {-222, 4}, {-223, -1}, {-356, -1}, {-534, -1}};
    profile()->setDiamond(10000);
    WeaponLayer* screen = weapons();
    OwnerViewLayer* view = screen->getView();
    for (const Case& c : cases) {
        view->getStrip()->setPositionX(c.x * gScaleX);
        // The buttons follow the position over time and not in the call that moves the strip, so
        // some time has to pass.
        run(0.1);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(view->getButton(i)->isEnabled(), i != c.disabled) << c.x << " button " << i;
    }
}

TEST_F(OwnerScreensTest, ArrowsMoveOneCardAndStopAtTheEnds) {
    WeaponLayer* screen = weapons();
    OwnerViewLayer* view = screen->getView();
    const float pitch = 178 * gScaleX;
    // The fourth press repeats the third position, because the strip must stop there and not run
    // past the end.
    const float expected[] = {-pitch, -2 * pitch, -3 * pitch, -3 * pitch};
    for (float x : expected) {
        press(screen->getRightArrow());
        EXPECT_FALSE(screen->getMenu()->isEnabled()) << "arrows rest until the next recovery tick";
        // Covers both the one-card move and the recovery of the menu; pressing again without it
        // would hit a disabled arrow.
        run(0.3);
        EXPECT_TRUE(screen->getMenu()->isEnabled());
        EXPECT_NEAR(view->getStrip()->getPositionX(), x, 0.01);
    }
    press(screen->getLeftArrow());
    run(0.3);
    EXPECT_NEAR(view->getStrip()->getPositionX(), -2 * pitch, 0.01);
}

TEST_F(OwnerScreensTest, AShortDragIsATapALongOneScrollsAndSnaps) {
    // The weapon is owned but not current, so a press that gets through shows as a change of the
    // current weapon and costs nothing.
    setLevel(OwnerKind::Weapon, 1, 1);
    WeaponLayer* screen = weapons();
    OwnerViewLayer* view = screen->getView();
    // Gives the button's anchor point in world coordinates, which is what the touches use.
    const jb::Vec2 button = view->getButton(1)->convertToWorldSpaceAR(jb::Vec2());
    // Under ten points: the button under the finger is pressed.
    drag(button, button + jb::Vec2(8, 0), 2);
    EXPECT_EQ(profile()->getCurWeaponId(), 1);
    EXPECT_FLOAT_EQ(view->getStrip()->getPositionX(), 0);
    // A drag that carries the button along under the finger is a swipe, not a press.
    setLevel(OwnerKind::Weapon, 2, 1);
    // Weapon 2 is now owned as well, so an unwanted press would make it current and be noticed.
    const jb::Vec2 third = view->getButton(2)->convertToWorldSpaceAR(jb::Vec2());
    drag(third, third + jb::Vec2(40, 0), 4);
    EXPECT_TRUE(view->isSwipe());
    EXPECT_EQ(profile()->getCurWeaponId(), 1) << "weapon 2's button was not pressed";
    // The strip has to come to rest first; the next drag would otherwise start from a moving
    // position.
    run(0.25);
    // A long drag to the left scrolls and does not press; the release snaps to a card.
    const jb::Vec2 start(300, 150);
    // Seven steps of 20 points to the left, enough to pass the halfway mark to the second card.
    drag(start, start - jb::Vec2(140, 0), 7);
    EXPECT_TRUE(view->isSwipe());
    run(0.25);
    const float pitch = 178 * gScaleX;
    EXPECT_NEAR(view->getStrip()->getPositionX(), -pitch, 0.01);
    // Past the first card the finger drags at a tenth of its speed, and the release snaps back.
    view->getStrip()->setPositionX(0);
    const jb::Vec2 left(150, 150);
    // Ten steps of 15 points with the finger kept down, since lifting it would start the snap
    // before the position is read.
    drag(left, left + jb::Vec2(150, 0), 10, false);
    // The first step starts at the edge and counts in full, 15. The other nine count a tenth, 1.5
    // each, so the strip ends at 28.5.
    EXPECT_NEAR(view->getStrip()->getPositionX(), 15 + 9 * 1.5, 0.01) << "one full step, then nine slowed ones";
    lift(left + jb::Vec2(150, 0));
    run(0.25);
    EXPECT_NEAR(view->getStrip()->getPositionX(), 0, 0.01);
}

TEST_F(OwnerScreensTest, TheSnapClampsAtFourCardsForHeroesAndSixForWeapons) {
    // The columns are the strip position, the index for heroes and the index for weapons. For
    // -1000, dividing by 178 gives -5.6 and rounds to -6, which heroes clamp to -4. Positions
    // right of the first card clamp to 0.
    const float cases[][3] = {{-1000, -4, -6}, {-700, -4, -4}, {-300, -2, -2}, {-100, -1, -1}, {-60, 0, 0}, {40, 0, 0}};
    for (const auto& c : cases) {
        const float x = c[0] * gScaleX;
        // Position and pitch carry the same scale, so it cancels out and the expected index does
        // not depend on the screen size.
        const float pitch = 178 * gScaleX;
        EXPECT_EQ(std::clamp(jb::ScrollSnap::nearestIndex(x, pitch), heroStyle().snapFirstIndex, 0), int(c[1])) << c[0];
        EXPECT_EQ(std::clamp(jb::ScrollSnap::nearestIndex(x, pitch), weaponStyle().snapFirstIndex, 0), int(c[2])) << c[0];
    }
}

TEST_F(OwnerScreensTest, AWeaponAtItsTopOpensWithBothUpgradeButtonsDisabled) {
    setLevel(OwnerKind::Weapon, 0, 20);
    // More than enough of both currencies, so the level alone can be the reason for the disabled
    // buttons.
    profile()->setCoin(100000);
    profile()->setDiamond(1000);
    WeaponLayer* screen = weapons();
    press(screen->getView()->getButton(0));
    OwnerUpLayer* dialog = screen->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getUpButton()->isEnabled());
    EXPECT_FALSE(dialog->getFullButton()->isEnabled());
    EXPECT_EQ(dialog->getCoinCostLabel()->getString(), "0");
    EXPECT_EQ(dialog->getBonusLabel()->getString(), "40 %");
    // Disabled buttons must also ignore presses; the unchanged amounts below show that nothing was
    // charged.
    press(dialog->getUpButton());
    press(dialog->getFullButton());
    EXPECT_EQ(profile()->getCoin(), 100000);
    EXPECT_EQ(profile()->getDiamond(), 1000);
}

TEST_F(OwnerScreensTest, TheStripStartsWithTheCurrentOwnerInView) {
    // Each pair is a weapon and the strip position it opens at. The first two weapons are in view
    // without scrolling; after that the strip moves one card less than the id, so weapon 4 gives 3
    // * 178 = 534.
    const int cases[][2] = {{0, 0}, {1, 0}, {2, -178}, {3, -356}, {4, -534}};
    for (const auto& c : cases) {
        GameConfigData::purgeSharedGameConfigData();
        setLevel(OwnerKind::Weapon, c[0], 1);
        profile()->setCurWeaponId(c[0]);
        WeaponLayer* screen = weapons();
        EXPECT_NEAR(screen->getView()->getStrip()->getPositionX(), c[1] * gScaleX, 0.01) << c[0];
    }
}

TEST_F(OwnerScreensTest, LeavingSavesTheChoice) {
    // Hero 1 is owned, so the press only selects it, and nothing but leaving the screen can write
    // that choice to disk.
    setLevel(OwnerKind::Hero, 1, 2);
    HeroChoiceLayer* screen = heroes();
    press(screen->getView()->getButton(1));
    press(screen->getExitButton());
    // The press alone is not enough: the scene change is given a frame to take effect.
    step();
    // The new scene may have no children yet, so the first one is read only if it exists; a cast
    // of null gives null and passes.
    EXPECT_EQ(dynamic_cast<HeroChoiceLayer*>(director()->getRunningScene()->getChildren().empty()
                                                  ? nullptr
                                                  : director()->getRunningScene()->getChildren()[0]),
              nullptr);
    // Forces a load from disk, as the choice would still be in memory even if it had not been
    // saved.
    GameConfigData::purgeSharedGameConfigData();
    EXPECT_EQ(profile()->getCurHeroId(), 1);
}

}  // namespace

// The strip's window hides cards scrolled out of it, but their buttons keep their place on the
// screen. A tap there must do nothing, whatever a press on that card would normally do.
TEST_F(OwnerScreensTest, ATapOnACardButtonOutsideTheStripsWindowDoesNothing) {
    // Two cards to the right, the second card's button sits left of the window, under (50, 40).
    struct Case {
        const char* name;
        OwnerKind kind;
        bool owned;   // the hidden card's owner is owned and current
    };
    // The three cases cover the three outcomes of a press: an attempt to unlock, opening the
    // dialog and changing the current owner.
    const Case cases[] = {{"locked weapon", OwnerKind::Weapon, false},
                          {"current weapon", OwnerKind::Weapon, true},
                          {"another hero", OwnerKind::Hero, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfigData::purgeSharedGameConfigData();
        profile()->initData();
        profile()->setDiamond(500);
        OwnerChoiceLayer* screen = nullptr;
        int hidden = 1;
        if (c.kind == OwnerKind::Weapon) {
            if (c.owned) {
                setLevel(OwnerKind::Weapon, 1, 1);
                profile()->setCurWeaponId(1);
            }
            screen = weapons();
        } else {
            // The hero strip's last rest shows heroes 1 and 2; hero 0's button is the hidden one.
            setLevel(OwnerKind::Hero, 1, 1);
            // Hero 1 is current while hero 0, owned from the start, is the hidden one; a tap that
            // got through would switch the choice to 0.
            profile()->setCurHeroId(1);
            hidden = 0;
            screen = heroes();
        }
        for (int i = 0; i < 2; ++i) {
            press(screen->getRightArrow());
            // The arrows are disabled after a press, so the second press needs this pause to
            // count.
            run(0.3);
        }
        const jb::Node* button = screen->getView()->getButton(hidden);
        // These two checks guard the test itself: the point must lie outside the window and yet on
        // the button. Otherwise the tap would miss anyway and the checks below would pass without
        // proving anything.
        ASSERT_FALSE(OwnerViewLayer::clipRect().containsPoint(jb::Vec2(50, 40)));
        // The button's box is in its parent's coordinates, so the point is converted to those
        // first.
        ASSERT_TRUE(button->getBoundingBox().containsPoint(button->getParent()->convertToNodeSpace(jb::Vec2(50, 40))));
        auto& touches = director()->getTouchDispatcher();
        // The touch is injected at the very point checked above, so that the test does not depend
        // on how a helper would aim at the button.
        touches.injectTouchDown(0, 50, 40);
        touches.injectTouchUp(0, 50, 40);
        step();
        EXPECT_EQ(profile()->getDiamond(), 500);
        // The hidden owner keeps the level it started with: 1 for hero 0 and the owned weapon, 0
        // for the locked weapon.
        EXPECT_EQ(shop::level(c.kind, hidden), c.kind == OwnerKind::Hero ? 1 : (c.owned ? 1 : 0));
        EXPECT_EQ(shop::current(c.kind), c.kind == OwnerKind::Hero ? 1 : (c.owned ? 1 : 0));
        // For the current weapon this is the telling check, since a press on it changes neither
        // diamonds nor choice but would open the dialog.
        EXPECT_EQ(screen->getDialog(), nullptr);
    }
}
