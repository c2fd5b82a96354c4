/*
 * Plays the daily reward dialog against a stepped clock and a profile that can be restarted from
 * its save, and checks when it opens, what it pays and what it stores. The stored month and day
 * decide whether it is due, and the stored index picks the step: 0 to 6 pay at once, 7 opens a
 * gift that pays when taken. Collecting stores today's date with the next index, so the index read
 * back after a restart shows that the reward was saved. The fixture's clock starts on 10 March,
 * which is why the 9th serves as yesterday.
 */
#include <vector>

#include "RewardsTestSupport.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

// The four balances are compared as one value, so a reward paid in the wrong currency fails as
// surely as a wrong amount.
struct Holdings {
    int coins, diamonds, swords, dragons;
    bool operator==(const Holdings& o) const {
        return coins == o.coins && diamonds == o.diamonds && swords == o.swords && dragons == o.dragons;
    }
};

// Lets the test library print the balances by name when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Holdings& h) {
    return out << "{coins " << h.coins << ", diamonds " << h.diamonds << ", swords " << h.swords << ", dragons "
               << h.dragons << "}";
}

Holdings holdings(GameConfigData* p) {
    return {p->getCoin(), p->getDiamond(), p->getSwordNum(), p->getDragonNum()};
}

// Balances can carry over from one case to the next, so those tests compare differences: from 1000
// coins to 1000 coins and 28 diamonds gives {0, 28, 0, 0}.
Holdings gain(const Holdings& before, const Holdings& after) {
    return {after.coins - before.coins, after.diamonds - before.diamonds, after.swords - before.swords,
            after.dragons - before.dragons};
}

}  // namespace

class DailyLoginTest : public RewardsTest {
protected:
    // The dialog opened on a screen as the main menu opens it: at z 100 at the origin.
    DailyLogin* open() {
        // The opener stands in for the main menu as the dialog's parent and counts in backs how
        // often the dialog reports its close.
        opener_ = DailyOpener::create();
        scene_->addChild(opener_);
        DailyLogin* dialog = DailyLogin::create();
        // A check that carries on, because the asserting kind returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_NE(dialog, nullptr);
        opener_->addChild(dialog, 100);
        step();
        return dialog;
    }
    static jb::MenuItem* collectButton(DailyLogin* dialog) {
        return static_cast<jb::MenuItem*>(dialog->getMenu()->getChildren().at(0));
    }
    // The gift must be open, since getGift() is used without a test for null.
    static jb::MenuItem* giftButton(DailyLogin* dialog) {
        for (jb::Node* child : dialog->getGift()->getChildren()) {
            if (auto* menu = dynamic_cast<jb::Menu*>(child)) {
                return static_cast<jb::MenuItem*>(menu->getChildByTag(DailyLogin::kGiftButtonTag));
            }
        }
        return nullptr;
    }
    // A closing dialog leaves the opener, so an opener with no children means closed. open() must
    // have run before.
    bool isOpen() const { return !opener_->getChildren().empty(); }

    // Opens the dialog when it is due, as the main menu does, and collects; true if it opened.
    bool visit() {
        if (!DailyLogin::isDueToday()) return false;
        DailyLogin* dialog = open();
        tap(collectButton(dialog));
        // The order of the two conditions matters: after an ordinary step the dialog has already
        // been removed and must not be asked for its gift.
        if (isOpen() && dialog->getGift()) tap(giftButton(dialog));
        EXPECT_FALSE(isOpen());
        return true;
    }

    // Belongs to the scene and points at the latest opener. Tests that open a dialog in a loop
    // remove it before the next turn.
    DailyOpener* opener_ = nullptr;
};

// Any difference in month or day makes the reward due, whether the stored date lies before or
// after today. The stored index plays no part.
TEST_F(DailyLoginTest, OpensWhenTheStoredMonthOrDayDiffersFromToday) {
    struct Case {
        DailyData stored;
        int month, day;
        bool due;
    };
    const Case cases[] = {
        {{0, 0, 0}, 3, 10, true},     // a new profile
        {{3, 10, 2}, 3, 10, false},   // collected today
        {{3, 9, 2}, 3, 10, true},     // yesterday
        {{2, 10, 2}, 3, 10, true},    // same day of another month
        {{3, 11, 2}, 3, 10, true},    // tomorrow (the clock was moved back)
        {{12, 31, 0}, 1, 1, true},
        {{13, 40, 5}, 3, 10, true},   // a damaged date
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyLogin::isDue(c.stored, c.month, c.day), c.due)
            << c.stored.month << "/" << c.stored.day << " on " << c.month << "/" << c.day;
    }
}

TEST_F(DailyLoginTest, ANewProfileOpensOnStepZeroAndCollectsAThousandCoins) {
    ASSERT_TRUE(DailyLogin::isDueToday());
    DailyLogin* dialog = open();
    ASSERT_TRUE(dialog->getSelector()->isVisible());
    // This is the cell of step 0, in reference coordinates scaled to the screen.
    EXPECT_EQ(dialog->getSelector()->getPosition(), screen::ref(220, 315));

    tap(collectButton(dialog));
    EXPECT_EQ(holdings(profile()), (Holdings{1000, 0, 0, 0}));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(opener_->backs, 1);
    EXPECT_EQ(effects("music/tipOut.ogg"), 1);
    EXPECT_EQ(effects("music/button.ogg"), 2);   // the press and the close

    // Saved: a restart on the same day finds it collected.
    GameConfigData* again = restartProfile();
    EXPECT_EQ(again->getCoin(), 1000);
    EXPECT_EQ(again->getDailyData()->month, 3);
    EXPECT_EQ(again->getDailyData()->day, 10);
    // The index names the step to pay next, so 1 means that step 0 has been collected.
    EXPECT_EQ(again->getDailyData()->index, 1);
    EXPECT_FALSE(DailyLogin::isDueToday());
}

TEST_F(DailyLoginTest, EachStepGrantsItsRewardAndStoresTheNext) {
    struct Case {
        int stored;
        Holdings gain;
        int next;
    };
    const Case cases[] = {
        {0, {1000, 0, 0, 0}, 1}, {1, {0, 28, 0, 0}, 2}, {2, {0, 0, 10, 0}, 3}, {3, {0, 0, 0, 10}, 4},
        {4, {0, 36, 0, 0}, 5},   {5, {8000, 0, 0, 0}, 6}, {6, {0, 66, 0, 0}, 7},
    };
    for (const Case& c : cases) {
        restartProfile();
        // Yesterday's date makes the dialog due, and the index chooses the step under test.
        profile()->setDailyData(3, 9, c.stored);
        const Holdings before = holdings(profile());
        DailyLogin* dialog = open();
        // The highlight is compared with the reward table itself, so a moved cell needs no change
        // here.
        EXPECT_EQ(dialog->getSelector()->getPosition(),
                  screen::ref(DailyLogin::rewardTable()[c.stored].position.x,
                              DailyLogin::rewardTable()[c.stored].position.y));
        tap(collectButton(dialog));
        EXPECT_FALSE(isOpen()) << "step " << c.stored;
        EXPECT_EQ(gain(before, holdings(profile())), c.gain) << "step " << c.stored;
        // Reading the index after a restart proves that collecting wrote the save and did not
        // merely change the profile in memory.
        EXPECT_EQ(restartProfile()->getDailyData()->index, c.next) << "step " << c.stored;
        EXPECT_EQ(profile()->getDailyData()->day, 10);
        opener_->removeFromParent();
    }
}

TEST_F(DailyLoginTest, TheGiftStepPaysAHundredDiamondsOnlyWhenTaken) {
    profile()->setDailyData(3, 9, 7);
    // Written now so that the restart further down finds step 7 in the file.
    profile()->writeData();
    DailyLogin* dialog = open();
    EXPECT_EQ(dialog->getSelector()->getPosition(), screen::ref(400, 200));
    tap(collectButton(dialog));

    // The gift opens over the path; nothing is stored yet.
    ASSERT_NE(dialog->getGift(), nullptr);
    EXPECT_TRUE(isOpen());
    // With its menu disabled, the dialog's own button cannot collect a second time behind the
    // gift.
    EXPECT_FALSE(dialog->getMenu()->isEnabled());
    EXPECT_EQ(holdings(profile()), (Holdings{0, 0, 0, 0}));
    EXPECT_EQ(profile()->getDailyData()->day, 9);
    EXPECT_EQ(profile()->getDailyData()->index, 7);

    // Left without taking it (the game is stopped): the next start shows the gift again.
    EXPECT_EQ(restartProfile()->getDailyData()->index, 7);
    EXPECT_TRUE(DailyLogin::isDueToday());

    // The dialog is still open after the restart, and taking the gift must pay into the profile
    // that is current now.
    tap(giftButton(dialog));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(opener_->backs, 1);
    GameConfigData* saved = restartProfile();
    EXPECT_EQ(holdings(saved), (Holdings{0, 100, 0, 0}));
    // Step 7 is the last, so the path begins again at 0.
    EXPECT_EQ(saved->getDailyData()->index, 0);
    EXPECT_EQ(saved->getDailyData()->day, 10);
    EXPECT_FALSE(DailyLogin::isDueToday());
}

TEST_F(DailyLoginTest, TheLastStepHasASignBoardBesideItsGift) {
    DailyLogin* dialog = open();
    jb::Texture2D* signPicture = director()->getTextureCache()->addImage("daily/label7.png");
    jb::Texture2D* cellPicture = director()->getTextureCache()->addImage("lucky/button0.png");
    ASSERT_NE(signPicture, nullptr);
    ASSERT_NE(cellPicture, nullptr);
    std::vector<jb::Sprite*> signs;
    for (jb::Node* child : dialog->getChildren()) {
        auto* sprite = dynamic_cast<jb::Sprite*>(child);
        // The cache gives the same texture for the same path, so the sign is recognised by its
        // picture among the dialog's sprites.
        if (sprite && sprite->getTexture() == signPicture) signs.push_back(sprite);
    }
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0]->getPosition(), screen::ref(248, 200));
    EXPECT_EQ(signs[0]->getZOrder(), 3);
    EXPECT_TRUE(signs[0]->isVisible());
    // A board as tall as the other steps' cells, not a bare word floating beside the gift.
    EXPECT_GE(signs[0]->getBoundingBox().size.height, cellPicture->getContentSize().height);
    // It stands clear of the gift it points at.
    const jb::Rect gift = jb::Rect(screen::ref(400, 200).x - 1, screen::ref(400, 200).y - 1, 2, 2);
    // The rectangle is two units wide and high around the gift's position, so this checks that the
    // sign does not reach the gift's centre.
    EXPECT_FALSE(signs[0]->getBoundingBox().intersects(gift));
}

TEST_F(DailyLoginTest, TheOpenGiftCoversTheDialogsDisabledButton) {
    // Step 7 with yesterday's date leads straight to the gift.
    profile()->setDailyData(3, 9, 7);
    profile()->writeData();
    DailyLogin* dialog = open();
    jb::MenuItem* collect = collectButton(dialog);
    tap(collect);
    ASSERT_NE(dialog->getGift(), nullptr);

    // The dialog's button is kept in place, visible and disabled with its menu ...
    EXPECT_TRUE(collect->isVisible());
    EXPECT_EQ(collect->getPosition(), screen::ref(400, 85));
    EXPECT_FALSE(dialog->getMenu()->isEnabled());
    // ... and the footer that holds the gift's own button covers it whole, drawn above it.
    jb::Node* footer = dialog->getGift()->getChildByTag(DailyLogin::kGiftFooterTag);
    ASSERT_NE(footer, nullptr);
    // A bounding box is given in its parent's coordinates. With both parents at the origin, the
    // two boxes below can be compared directly.
    EXPECT_EQ(dialog->getMenu()->getPosition(), jb::Vec2(0, 0));
    EXPECT_EQ(dialog->getGift()->getPosition(), jb::Vec2(0, 0));
    EXPECT_GT(dialog->getGift()->getZOrder(), dialog->getMenu()->getZOrder());
    const jb::Rect under = collect->getBoundingBox();
    const jb::Rect cover = footer->getBoundingBox();
    // The footer has to reach at least as far as the button on all four sides, or an edge of the
    // disabled button would show.
    EXPECT_LE(cover.minX(), under.minX());
    EXPECT_GE(cover.maxX(), under.maxX());
    EXPECT_LE(cover.minY(), under.minY());
    EXPECT_GE(cover.maxY(), under.maxY());
    // The gift's button sits on the footer, in front of it.
    jb::MenuItem* take = giftButton(dialog);
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(cover.containsPoint(take->getPosition()));
    // Button and footer are ordered inside the gift, so the menu that holds the button needs the
    // higher z.
    EXPECT_GT(take->getParent()->getZOrder(), footer->getZOrder());
}

TEST_F(DailyLoginTest, CollectingDaysMovesOneStepEachAndWrapsAfterTheGift) {
    // Days with a gap of a week, a new month and the next year: missed days change nothing.
    const char* days[] = {"2024-03-10 09:00:00", "2024-03-11 23:59:00", "2024-03-18 00:00:01",
                          "2024-04-18 12:00:00", "2024-04-19 12:00:00", "2024-12-31 12:00:00",
                          "2025-01-01 00:00:00", "2025-01-02 08:00:00", "2025-01-03 08:00:00"};
    // The index found after each day's visit. The eighth day takes the gift and goes from 7 to 0,
    // the ninth pays step 0 again.
    const int stepAfter[] = {1, 2, 3, 4, 5, 6, 7, 0, 1};
    int n = 0;
    for (const char* day : days) {
        setClock(day);
        EXPECT_TRUE(visit()) << day;
        // The first visit stored today's date, so the second finds nothing due and opens no
        // dialog.
        EXPECT_FALSE(visit()) << day << ": a second visit the same day";
        EXPECT_EQ(restartProfile()->getDailyData()->index, stepAfter[n++]) << day;
        opener_->removeFromParent();
    }
    // 1000 + 8000 + 1000 coins, 28 + 36 + 66 + 100 diamonds, 10 swords, 10 dragons.
    EXPECT_EQ(holdings(profile()), (Holdings{10000, 230, 10, 10}));
}

// The record holds a month and a day but no year, so a visit exactly one year later finds nothing
// due.
TEST_F(DailyLoginTest, TheSameMonthAndDayAYearLaterCountsAsTheSameDay) {
    ASSERT_TRUE(visit());
    setClock("2025-03-10 18:00:00");
    EXPECT_FALSE(DailyLogin::isDueToday());
    setClock("2025-03-11 00:00:00");
    EXPECT_TRUE(DailyLogin::isDueToday());
}

TEST_F(DailyLoginTest, TheDayTurnsWithTheSteppedClock) {
    // One second before midnight. The few frames that the visit takes leave the clock on the 10th.
    setClock("2024-03-10 23:59:59");
    ASSERT_TRUE(visit());
    EXPECT_FALSE(DailyLogin::isDueToday());
    step(61);   // a second of frames later it is the 11th
    EXPECT_TRUE(DailyLogin::isDueToday());
}

TEST_F(DailyLoginTest, AClockMovedBackADayPaysTheNextStepButNeverTheSameDayTwice) {
    ASSERT_TRUE(visit());   // the 10th: step 0
    setClock("2024-03-09 09:00:00");
    ASSERT_TRUE(visit());   // the stored 10th is not today: step 1
    EXPECT_FALSE(visit());
    // The record keeps just the last date, now the 9th, so the 10th is due again and pays the next
    // step.
    setClock("2024-03-10 09:00:00");
    ASSERT_TRUE(visit());   // and back again: step 2
    // The three visits paid steps 0, 1 and 2: 1000 coins, 28 diamonds and 10 swords.
    EXPECT_EQ(holdings(profile()), (Holdings{1000, 28, 10, 0}));
    EXPECT_EQ(profile()->getDailyData()->index, 3);
}

TEST_F(DailyLoginTest, DamagedStepsOpenASaneDialog) {
    struct Case {
        int index;                // as read from a damaged save (not through setDailyData)
        bool highlighted;
        Holdings gain;
        int next;
    };
    // A negative index counts as step 0. Beyond the path the next step follows from the remainder
    // by 8: 12 leaves 4 and goes on to 5, while 2147483647 leaves 7 and wraps to 0. The smallest
    // int is written as a subtraction because its digits alone do not fit an int.
    const Case cases[] = {
        {-3, true, {1000, 0, 0, 0}, 1},  // counts as step 0
        {-2147483647 - 1, true, {1000, 0, 0, 0}, 1},
        {8, false, {0, 0, 0, 0}, 1},     // beyond the path: nothing, then on from step 0
        {12, false, {0, 0, 0, 0}, 5},
        {2147483647, false, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        restartProfile();
        // The save text is loaded directly because setDailyData would bring the index into range
        // before the dialog saw it.
        ASSERT_TRUE(profile()->loadSaveText("<config><month value=\"3\"/><day value=\"9\"/><index value=\"" +
                                            std::to_string(c.index) + "\"/></config>"));
        // Makes sure that loading kept the damaged value, so that the dialog is what copes with
        // it.
        ASSERT_EQ(profile()->getDailyData()->index, c.index);
        const Holdings before = holdings(profile());
        DailyLogin* dialog = open();
        EXPECT_EQ(dialog->getSelector()->isVisible(), c.highlighted) << c.index;
        tap(collectButton(dialog));
        EXPECT_FALSE(isOpen()) << c.index;
        EXPECT_EQ(gain(before, holdings(profile())), c.gain) << c.index;
        EXPECT_EQ(profile()->getDailyData()->index, c.next) << c.index;
        opener_->removeFromParent();
    }
}

// The damage is in the date alone. The index 2 is valid, so it is honoured and pays 10 swords.
TEST_F(DailyLoginTest, ADamagedDateOpensTheDialogAndCollectingStoresToday) {
    ASSERT_TRUE(profile()->loadSaveText(
        "<config><month value=\"13\"/><day value=\"-4\"/><index value=\"2\"/></config>"));
    ASSERT_TRUE(visit());
    EXPECT_EQ(profile()->getSwordNum(), 10);
    EXPECT_EQ(profile()->getDailyData()->month, 3);
    EXPECT_EQ(profile()->getDailyData()->day, 10);
    EXPECT_EQ(profile()->getDailyData()->index, 3);
}

TEST_F(DailyLoginTest, SetDailyDataKeepsTheRecordUnlessTheDateIsReal) {
    struct Case {
        int month, day, index;
        DailyData stored;
    };
    // A month outside 1 to 12 or a day outside 1 to 31 leaves the whole record as it was, index
    // included. With a real date a negative index becomes 0 and a large one its remainder by 8: 9
    // gives 1, 15 gives 7.
    const Case cases[] = {
        {5, 6, 3, {5, 6, 3}},   {1, 1, 0, {1, 1, 0}},   {12, 31, 7, {12, 31, 7}},
        {0, 6, 3, {2, 2, 2}},   {13, 6, 3, {2, 2, 2}},  {5, 0, 3, {2, 2, 2}},   {5, 32, 3, {2, 2, 2}},
        {-1, -1, 3, {2, 2, 2}}, {5, 6, 8, {5, 6, 0}},   {5, 6, 9, {5, 6, 1}},   {5, 6, 15, {5, 6, 7}},
        {5, 6, -3, {5, 6, 0}},  {5, 6, 2147483647, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        // A known record is stored first, so that a refused call shows as 2, 2, 2 and not as the
        // previous case's values.
        profile()->setDailyData(2, 2, 2);
        profile()->setDailyData(c.month, c.day, c.index);
        const DailyData& d = *profile()->getDailyData();
        EXPECT_EQ(d.month, c.stored.month) << c.month << "/" << c.day << " " << c.index;
        EXPECT_EQ(d.day, c.stored.day) << c.month << "/" << c.day << " " << c.index;
        EXPECT_EQ(d.index, c.stored.index) << c.month << "/" << c.day << " " << c.index;
    }
}

TEST_F(DailyLoginTest, TheDialogTakesEveryTouchWhileOpen) {
    bool pressed = false;
    jb::Menu* under = jb::Menu::create();
    jb::Sprite* picture = jb::Sprite::create("public/buttonS.png");
    jb::MenuItemSprite* behind = jb::MenuItemSprite::create(picture, nullptr, [&](jb::Ref*) { pressed = true; });
    // The button lies in the middle of the screen, away from the collect button at (400, 85), so
    // the tap hits nothing that would close the dialog.
    behind->setPosition(screen::ref(400, 240));
    under->addChild(behind);
    scene_->addChild(under);
    open();
    tap(behind);
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(isOpen());
}
