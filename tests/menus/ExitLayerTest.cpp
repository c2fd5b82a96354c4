/*
 * Tests the dialog that Back opens over the main menu and the level select: how it drops in, what
 * it blocks and what its close button sets off. The fixture installs a FakeHost as the host
 * bridge, so a request to quit ends up in host_.calls, where the tests can count it. The closing
 * tests fill the profile's wheel counters before they open the dialog, because the event sent on
 * closing reports them.
 */
#include "../game/FakeHost.h"
#include "GameApp.h"
#include "MenuTestSupport.h"

class ExitLayerTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        JniCall::setHostBridge(&host_);
    }
    void TearDown() override {
        // The bridge is a shared pointer to a member of this fixture, so it is cleared before the
        // fixture goes away; otherwise it would dangle into the next test.
        JniCall::setHostBridge(nullptr);
        MenuTest::TearDown();
    }
    FakeHost host_;
};

TEST_F(ExitLayerTest, ItDropsInWithABounceAndSwallowsEveryTouchUnderIt) {
    MainMenu* menu = showMenu();
    profile()->setAnima(false);
    run(0.3);
    director()->dispatchBackKey();
    ExitLayer* dialog = layerOf<ExitLayer>(menu);
    ASSERT_NE(dialog, nullptr);
    // The content starts 450 reference units above its place and must end at (0, 0). Half a second
    // later it is below zero, the overshoot of the bounce.
    EXPECT_NEAR(dialog->getContent()->getPositionY(), 450 * gScaleY, 0.01);
    run(0.5);
    EXPECT_LT(dialog->getContent()->getPositionY(), 0) << "past its place, then back";
    run(ExitLayer::kDropTime);
    EXPECT_EQ(dialog->getContent()->getPosition(), jb::Vec2(0, 0));

    // The count is taken before the presses, so that sounds played earlier do not matter.
    const int clicks = effects("music/button.ogg");
    press(menu->getMenu()->getChildByTag(MainMenu::kTagStart));
    press(menu->getMusicButton());
    EXPECT_EQ(effects("music/button.ogg"), clicks) << "nothing under the dialog is touched";
    EXPECT_EQ(profile()->getMusicEnable(), 1);
    EXPECT_FALSE(menu->isLeaving());
    director()->dispatchBackKey();
    EXPECT_EQ(layerOf<ExitLayer>(menu), dialog) << "the dialog ignores Back and stays";
}

TEST_F(ExitLayerTest, CloseSavesOnceReportsTheRunsWheelWinningsAndAsksTheHostToQuit) {
    struct Case {
        const char* opener;
        int origin;
    };
    for (const Case& c : {Case{"main menu", ExitLayer::kOriginMainMenu}, Case{"level select", ExitLayer::kOriginLevelSelect}}) {
        // Log and calls are emptied for each case, so the counts of one below belong to this
        // closing alone.
        log_.clear();
        host_.calls.clear();
        profile()->addTotalLuck(2);
        profile()->addLuckCoin(300);
        profile()->addLuckDia(20);
        profile()->addCoin(77);   // a change made just before leaving
        jb::Layer* opener = nullptr;
        if (c.origin == ExitLayer::kOriginMainMenu) {
            opener = showMenu();
        } else {
            opener = showLevels();
        }
        director()->dispatchBackKey();
        ExitLayer* dialog = layerOf<ExitLayer>(opener);
        ASSERT_NE(dialog, nullptr) << c.opener;
        EXPECT_EQ(dialog->getTag(), c.origin);
        EXPECT_FALSE(opener->isKeypadEnabled());
        run(0.2);   // the close button works during the drop-in

        // Made after the dialog is open, so that it counts the saves of the closing and none from
        // before.
        SaveCounter counter(dir_);
        jb::MenuItem* close = dialog->getCloseButton();
        // Closing takes the dialog out of its parent, which could free it. The extra reference
        // keeps it alive for the second activate() and for getParent(), and release() at the end
        // gives it back.
        dialog->retain();
        close->activate();
        // The second press must do nothing: one save, one event and one quitGame are expected
        // after both.
        close->activate();
        EXPECT_EQ(counter.saves(), 1) << c.opener;
        const int coins = profile()->getCoin();
        // Throws the profile in memory away, so the next profile() has to read it again. Equal
        // coins then prove that the change reached the save.
        GameConfigData::purgeSharedGameConfigData();
        EXPECT_EQ(profile()->getCoin(), coins) << "saved before the host was asked to quit";
        const std::vector<std::string> sent = events();
        ASSERT_EQ(sent.size(), 1u) << c.opener;
        EXPECT_NE(sent[0].find("\"eventId\":\"18\""), std::string::npos) << sent[0];
        EXPECT_NE(sent[0].find("\"ext2\":\"coin_"), std::string::npos) << sent[0];
        // The event's getters first, then one request to quit.
        EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "quitGame"), 1) << c.opener;
        ASSERT_FALSE(host_.calls.empty());
        EXPECT_EQ(host_.calls.back(), "quitGame") << c.opener;
        EXPECT_EQ(dialog->getParent(), nullptr) << "the dialog is gone";
        EXPECT_TRUE(opener->isKeypadEnabled()) << "the opener heard it leave";
        dialog->release();
    }
}

// The saved 40 spins must stay out of the report: ext1 is 3, not 43.
TEST_F(ExitLayerTest, TheEventCarriesTheCountersOfThisRunOnly) {
    profile()->setLuckTotalCount(40);   // spins of earlier runs, saved
    profile()->addTotalLuck(3);
    profile()->addLuckCoin(500);
    profile()->addLuckDia(12);
    MainMenu* menu = showMenu();
    director()->dispatchBackKey();
    ExitLayer* dialog = layerOf<ExitLayer>(menu);
    ASSERT_NE(dialog, nullptr);
    dialog->getCloseButton()->activate();
    ASSERT_EQ(events().size(), 1u);
    EXPECT_NE(events()[0].find("\"ext1\":\"3\",\"ext2\":\"coin_500\",\"ext3\":\"diamond_12\""), std::string::npos)
        << events()[0];
}
