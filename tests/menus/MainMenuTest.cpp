/*
 * Runs the real main menu on the headless director and checks what a player would see, hear and
 * find saved, from the button layout to the scene that a press leads to. A test builds a menu,
 * steps frames with run() until the intro is over, presses buttons through injected touches and
 * then reads the menu, the audio engine, the profile or config.xml. The intro flag in the shared
 * profile links menus built one after another: the first clears it when its intro starts, so a
 * later one goes straight to the idle loop. Buttons are disabled while the intro runs, so tests
 * that press them wait for its end first.
 */
#include <fstream>
#include <sstream>

#include "../game/FakeHost.h"
#include "GameApp.h"
#include "MenuTestSupport.h"
#include "SpriteObject/BYGraySprite.h"
#include "Survival/SurvivalLayer.h"
#include "Survival/TipLayer.h"
#include "fx/Armature.h"
#include "scene/ProgressTimer.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so a search
// in it ends in npos.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Expected positions are written in the units of the reference layout and scaled here, x and y
// separately, so they hold for the screen size in use.
jb::Vec2 ref(float x, float y) { return {x * gScaleX, y * gScaleY}; }

// Compares each axis within 0.01, because scaled float positions need not match to the last bit.
void expectNear(const jb::Vec2& a, const jb::Vec2& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.01) << what;
    EXPECT_NEAR(a.y, b.y, 0.01) << what;
}

// Tests compare the play count of this sound before and after a press, since earlier presses in
// the same test may have raised it.
const char* const kButton = "music/button.ogg";

}  // namespace

// The base fixture marks today's daily reward as collected, so no dialog covers the menu unless a
// test asks for it.
class MainMenuTest : public MenuTest {
protected:
    // The first main menu of the run has played its intro; the idle loop runs.
    MainMenu* menuAfterIntro() {
        MainMenu* menu = showMenu();
        // The first 0.2 seconds cover the wait before the intro starts, the last 0.2 let the idle
        // loop get going after it.
        run(0.2 + MainMenu::kIntroTime + 0.2);
        return menu;
    }
    std::string saved() const {
        // The profile's saves pass through the file writer, so it is flushed before the file is
        // read back.
        jb::FileWriter::instance().flush();
        return fileText(dir_ + "config.xml");
    }
};

// Positions are checked right after the first frame, before the intro has begun to move anything
// the table lists.
TEST_F(MainMenuTest, EveryButtonSitsWhereItBelongsInOneMenu) {
    MainMenu* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildByTag(MainMenu::kTagMenu), menu->getMenu());
    EXPECT_EQ(menu->getMenu()->getZOrder(), 50);
    struct Case {
        int tag;
        float x, y;
        int z;
        bool grey;
    };
    // The first entry reads: the item tagged 200 lies at (400 * gScaleX, 180 * gScaleY), has z 1,
    // and its pressed picture is a BYGraySprite at scale 1.05.
    for (const Case& c : {Case{200, 400, 180, 1, true}, Case{201, 660, 180, 1, true}, Case{202, 330, 75, 1, true},
                          Case{203, 590, 75, 1, true}, Case{204, 65, 48, 0, false}, Case{205, 747, 439, 0, false},
                          Case{206, 748, 57, 0, false}, Case{208, 385, 280, 0, false}, Case{55, 530, 390, 10, false}}) {
        // The cast gives null both for a missing tag and for an item of another type, and the
        // assertion then stops the test before the pointer is used.
        auto* item = dynamic_cast<jb::MenuItemSprite*>(menuItem(menu, c.tag));
        ASSERT_NE(item, nullptr) << c.tag;
        expectNear(item->getPosition(), ref(c.x, c.y), "button " + std::to_string(c.tag));
        EXPECT_EQ(item->getZOrder(), c.z) << c.tag;
        auto* pressed = dynamic_cast<jb::Sprite*>(item->getSelectedImage());
        ASSERT_NE(pressed, nullptr) << c.tag;
        // Checked in both directions: a button marked false must not have a grey pressed picture
        // either.
        EXPECT_EQ(dynamic_cast<BYGraySprite*>(pressed) != nullptr, c.grey) << c.tag;
        if (c.grey) EXPECT_FLOAT_EQ(pressed->getScale(), 1.05f) << c.tag;
    }
    expectNear(menu->getMusicButton()->getPosition(), ref(33, 444), "music switch");
    expectNear(menu->getEffectButton()->getPosition(), ref(90, 444), "effect switch");
    expectNear(menu->getChildByTag(MainMenu::kTagTitle0)->getPosition(), ref(320, 385), "title 0");
    expectNear(menu->getChildByTag(MainMenu::kTagTitle1)->getPosition(), ref(640, 365), "title 1");
    // The sweep lies above the menu at 50 but below the daily dialog at 100 and the exit dialog at
    // 1000.
    EXPECT_EQ(menu->getSweep()->getZOrder(), 60);
}

TEST_F(MainMenuTest, TheFirstMenuOfARunPlaysTheIntroThenTheIdleLoop) {
    // The flag must still be set here, or the menu would skip the intro that the rest of the test
    // measures.
    ASSERT_TRUE(profile()->getAnima());
    MainMenu* menu = showMenu();
    run(0.2);
    EXPECT_TRUE(menu->isIntroRunning());
    EXPECT_FALSE(menu->getMenu()->isEnabled()) << "no button works during the intro";
    // The flag falls when the intro starts, not when it ends, so leaving halfway does not bring it
    // back.
    EXPECT_FALSE(profile()->getAnima());
    run(MainMenu::kIntroTime);
    EXPECT_FALSE(menu->isIntroRunning());
    EXPECT_TRUE(menu->getMenu()->isEnabled());
    expectNear(menu->getChildByTag(MainMenu::kTagXigua)->getPosition(), ref(530, 410), "watermelon home");
    run(0.2);
    auto* girl = dynamic_cast<jb::Armature*>(menu->getChildByTag(MainMenu::kTagGirl));
    ASSERT_NE(girl, nullptr);
    EXPECT_TRUE(girl->isVisible());
    EXPECT_TRUE(girl->getAnimation()->isPlaying());
    EXPECT_EQ(jb::AudioEngine::instance().currentMusic(), "music/bkg0.ogg");
    EXPECT_EQ(jb::AudioEngine::instance().musicState(), "playing");

    // The next main menu of the same run goes straight to the idle loop.
    MainMenu* second = showMenu();
    run(0.2);
    EXPECT_FALSE(second->isIntroRunning());
    EXPECT_TRUE(second->getMenu()->isEnabled());
}

TEST_F(MainMenuTest, TheIntroFlagIsNeverSaved) {
    menuAfterIntro();
    ASSERT_FALSE(profile()->getAnima());
    profile()->writeData();
    // The first letter is left out so that the search finds the name with a small or a capital A.
    EXPECT_EQ(saved().find("nima"), std::string::npos);
    // Dropping the shared profile makes the next profile() call build a new one, which stands for
    // a new start of the application.
    GameConfigData::purgeSharedGameConfigData();
    EXPECT_TRUE(profile()->getAnima()) << "every start of the application plays the intro";
}

TEST_F(MainMenuTest, TheSixthWatermelonTapReplaysTheIntro) {
    MainMenu* menu = menuAfterIntro();
    jb::Node* hit = menuItem(menu, MainMenu::kTagXiguaHit);
    for (int tap = 1; tap <= 5; ++tap) {
        press(hit);
        run(0.3);
        // The countdown goes 4, 3, 2, 1, 0 over five taps. The tap that finds it at 0 starts the
        // intro, and by the end of the replay it is 5 again.
        EXPECT_EQ(menu->getTapCountdown(), 5 - tap);
        EXPECT_FALSE(menu->isIntroRunning()) << "tap " << tap << " only pulses";
    }
    press(hit);
    run(0.1);
    EXPECT_TRUE(menu->isIntroRunning());
    EXPECT_FALSE(menu->getMenu()->isEnabled());
    run(MainMenu::kIntroTime + 0.2);
    EXPECT_EQ(menu->getTapCountdown(), 5) << "the next replay needs six taps again";
}

TEST_F(MainMenuTest, ATapStormOnAMainButtonChangesTheSceneOnce) {
    MainMenu* menu = menuAfterIntro();
    jb::Node* start = menuItem(menu, MainMenu::kTagStart);
    const int clicks = effects(kButton);
    // A press steps one frame, so these are six taps in six frames. The first marks the menu as
    // leaving, and the others must neither click nor start another change.
    for (int i = 0; i < 6; ++i) press(start);
    EXPECT_EQ(effects(kButton), clicks + 1);
    EXPECT_TRUE(menu->isLeaving());
    // The running scenes, one entry for each change.
    std::vector<const jb::Scene*> seen;
    std::vector<bool> fades;
    for (int frame = 0; frame < 150; ++frame) {
        jb::Scene* scene = director()->getRunningScene();
        // A scene is recorded when the pointer differs from the last one, so the list grows with
        // scene changes and not with frames. The fades list runs parallel to it.
        if (seen.empty() || seen.back() != scene) {
            seen.push_back(scene);
            fades.push_back(dynamic_cast<const jb::TransitionFadeBL*>(scene) != nullptr);
        }
        // Ten more taps go on while the change is under way, to catch a second replacement started
        // late.
        if (frame < 10) press(start);
        step();
    }
    // A second scene change would add entries, so comparing the whole list also proves that there
    // was just one.
    EXPECT_EQ(fades, (std::vector<bool>{false, true, false})) << "menu, the tile fade, the level select";
    EXPECT_NE(running<LevelSelectLayer>(), nullptr);
}

TEST_F(MainMenuTest, TheSurvivalEntryIsCountedAndReportedWithoutASaveAndTheRunStarts) {
    MainMenu* menu = menuAfterIntro();
    // Created after the intro, so that saves made while the menu was opening do not count.
    SaveCounter counter(dir_);
    press(menuItem(menu, MainMenu::kTagSurvival));
    // The scene changes when the sweep has passed, hence the wait of slightly more than its length
    // before looking for the fade.
    run(MainMenu::kSweepTime + 0.1);
    EXPECT_EQ(profile()->getLevelEnter(28), 1);
    const std::vector<std::string> sent = events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"eventId\":\"6\""), std::string::npos) << sent[0];
    // The event carries the same level number, 28, and the count that the profile has just
    // reached, 1.
    EXPECT_NE(sent[0].find("\"ext1\":\"28\",\"ext2\":\"count_1\",\"ext3\":\"\""), std::string::npos) << sent[0];
    EXPECT_EQ(counter.saves(), 0);
    EXPECT_NE(dynamic_cast<const jb::TransitionFadeBL*>(director()->getRunningScene()), nullptr);
    // The survival loading screen (which may finish inside the fade), the run, its tips.
    TipLayer* tips = nullptr;
    // running() gives null during a transition, so the loop ends when the tips stand in a settled
    // scene, or after 600 frames.
    for (int frame = 0; frame < 600 && !tips; ++frame) {
        step();
        tips = running<TipLayer>();
    }
    ASSERT_NE(tips, nullptr) << "the run begins with its tips";
    ASSERT_NE(SurvivalLayer::sharedSurvivalLayer(), nullptr);
    EXPECT_EQ(profile()->getGameKind(), 1);
}

TEST_F(MainMenuTest, TheSwitchesSaveAndAreHonoured) {
    MainMenu* menu = menuAfterIntro();
    jb::AudioEngine& audio = jb::AudioEngine::instance();
    ASSERT_EQ(audio.musicState(), "playing");

    press(menu->getMusicButton());
    EXPECT_EQ(profile()->getMusicEnable(), 0);
    EXPECT_EQ(audio.musicState(), "paused");
    // The file is read after each press, because a switch has to save at once and not wait for a
    // later save.
    EXPECT_NE(saved().find("<musicEnable value=\"0\"/>"), std::string::npos);
    press(menu->getMusicButton());
    EXPECT_EQ(profile()->getMusicEnable(), 1);
    EXPECT_EQ(audio.currentMusic(), "music/bkg0.ogg");
    EXPECT_EQ(audio.musicState(), "playing");
    EXPECT_NE(saved().find("<musicEnable value=\"1\"/>"), std::string::npos);

    int clicks = effects(kButton);
    press(menu->getEffectButton());
    EXPECT_EQ(effects(kButton), clicks + 1) << "the click that turns effects off is heard";
    EXPECT_EQ(profile()->getEffectEnable(), 0);
    EXPECT_NE(saved().find("<effectEnable value=\"0\"/>"), std::string::npos);
    clicks = effects(kButton);
    // This press also turns the music off again, which leaves both switches off for the next menu.
    press(menu->getMusicButton());
    EXPECT_EQ(effects(kButton), clicks) << "effects off: no click";

    // Both off, a new menu shows them off and its idle loop starts no music.
    audio.stopBackgroundMusic();
    MainMenu* next = showMenu();
    run(0.3);
    EXPECT_EQ(audio.musicState(), "stopped");
    // The texture cache returns one texture per path, so comparing pointers tells which picture a
    // button shows.
    auto shows = [](jb::MenuItemSprite* button, const char* picture) {
        auto* sprite = dynamic_cast<jb::Sprite*>(button->getNormalImage());
        return sprite && sprite->getTexture() == textures()->addImage(picture);
    };
    EXPECT_TRUE(shows(next->getMusicButton(), "main/musicOff.png"));
    EXPECT_TRUE(shows(next->getEffectButton(), "main/effectOff.png"));
    EXPECT_FALSE(shows(next->getEffectButton(), "main/effectOn.png"));
}

TEST_F(MainMenuTest, BackAndTheExitButtonOpenOneExitDialog) {
    MainMenu* menu = menuAfterIntro();
    director()->dispatchBackKey();
    step();
    ExitLayer* dialog = layerOf<ExitLayer>(menu);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTag(), ExitLayer::kOriginMainMenu);
    EXPECT_EQ(dialog->getZOrder(), 1000);
    EXPECT_FALSE(menu->isKeypadEnabled());
    // Two more requests, one by key and one by button, must not stack another dialog on the open
    // one.
    director()->dispatchBackKey();
    press(menuItem(menu, MainMenu::kTagExit));
    EXPECT_EQ(std::count_if(menu->getChildren().begin(), menu->getChildren().end(),
                            [](jb::Node* n) { return dynamic_cast<ExitLayer*>(n) != nullptr; }),
              1);
    menu->backFromExit();
    EXPECT_TRUE(menu->isKeypadEnabled());
}

TEST_F(MainMenuTest, TheExitButtonSavesBeforeTheDialogOpens) {
    MainMenu* menu = menuAfterIntro();
    SaveCounter counter(dir_);
    press(menuItem(menu, MainMenu::kTagExit));
    EXPECT_EQ(counter.saves(), 1);
    EXPECT_NE(layerOf<ExitLayer>(menu), nullptr);
}

TEST_F(MainMenuTest, BackWhileAMainButtonLeadsAwayDoesNothing) {
    MainMenu* menu = menuAfterIntro();
    press(menuItem(menu, MainMenu::kTagStart));
    for (int frame = 0; frame < 100; ++frame) {
        director()->dispatchBackKey();
        step();
        // During the fade both running() calls give null, so the checks apply to the menu before
        // it and the level select after it.
        if (const MainMenu* still = running<MainMenu>()) EXPECT_EQ(layerOf<ExitLayer>(still), nullptr) << frame;
        if (const LevelSelectLayer* arrived = running<LevelSelectLayer>()) {
            EXPECT_EQ(layerOf<ExitLayer>(arrived), nullptr) << "Back during the fade reaches nobody";
            director()->dispatchBackKey();
            step();
            EXPECT_NE(layerOf<ExitLayer>(arrived), nullptr) << "the new screen hears Back";
            return;
        }
    }
    FAIL() << "the level select never came";
}

TEST_F(MainMenuTest, TheRewardButtonAsksTheHostForItsView) {
    FakeHost host;
    JniCall::setHostBridge(&host);
    MainMenu* menu = menuAfterIntro();
    const int clicks = effects(kButton);
    press(menuItem(menu, MainMenu::kTagReward));
    // The host is a local object, so the bridge has to let go of it before the test returns.
    JniCall::setHostBridge(nullptr);
    EXPECT_EQ(effects(kButton), clicks + 1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"sendShowRViewMsg"});
    EXPECT_EQ(running<MainMenu>(), menu);
}

TEST_F(MainMenuTest, TheDailyRewardOpensOnTheFirstVisitOfADayAndTheIntroWaitsForIt) {
    setDailyCollected(false);
    MainMenu* menu = showMenu();
    auto* daily = dynamic_cast<DailyLogin*>(menu->getDailyLayer());
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->getParent(), menu);
    EXPECT_EQ(daily->getZOrder(), 100);
    EXPECT_FALSE(menu->getMenu()->isEnabled());
    run(0.5);
    EXPECT_FALSE(menu->isIntroRunning()) << "the idle loop runs behind the dialog";
    // The flag stays set while the dialog is open. That is how the intro is put off and not lost:
    // closing the dialog starts it.
    EXPECT_TRUE(profile()->getAnima());
    auto* girl = dynamic_cast<jb::Armature*>(menu->getChildByTag(MainMenu::kTagGirl));
    ASSERT_NE(girl, nullptr);
    EXPECT_TRUE(girl->isVisible());

    daily->close();
    EXPECT_EQ(menu->getDailyLayer(), nullptr);
    run(0.2);
    EXPECT_TRUE(menu->isIntroRunning());
    run(MainMenu::kIntroTime + 0.1);
    EXPECT_TRUE(menu->getMenu()->isEnabled());

    // Collected today: the next menu opens no dialog.
    setDailyCollected(true);
    EXPECT_EQ(showMenu()->getDailyLayer(), nullptr);
}

TEST_F(MainMenuTest, BackDuringTheIntroOpensTheDialogOverItAndTheIntroStillEnds) {
    MainMenu* menu = showMenu();
    run(0.5);
    ASSERT_TRUE(menu->isIntroRunning());
    director()->dispatchBackKey();
    ExitLayer* dialog = layerOf<ExitLayer>(menu);
    ASSERT_NE(dialog, nullptr);
    // Half a second has already passed, so the intro's full length from here reaches beyond its
    // end.
    run(MainMenu::kIntroTime);
    EXPECT_FALSE(menu->isIntroRunning());
    expectNear(menu->getChildByTag(MainMenu::kTagXigua)->getPosition(), ref(530, 410), "watermelon home");
    const int clicks = effects(kButton);
    press(menuItem(menu, MainMenu::kTagStart));
    EXPECT_EQ(effects(kButton), clicks) << "the dialog still takes every touch";
    EXPECT_FALSE(menu->isLeaving());
    EXPECT_EQ(layerOf<ExitLayer>(menu), dialog);
}
