/*
 * Drives the level select by presses, drags and simulated time, then compares its nodes, the
 * shared profile, the sounds and the reported events with fixed expectations. The tests prepare
 * the profile before showLevels(), through unlockUpTo() or, for values the game would not set
 * itself, through loadSaved(). The layer's static helpers for page, slot, snapping and frame
 * points are checked with plain numbers. Button places are given in a reference layout whose pages
 * are 800 wide, and scaled by gScaleX and gScaleY.
 */
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "Fight/LoadingLayer.h"
#include "GameApp.h"
#include "MenuTestSupport.h"
#include "scene/LabelBMFont.h"
#include "scene/Sprite.h"

namespace {

// Turns a place in the reference layout into design points.
jb::Vec2 ref(float x, float y) { return {x * gScaleX, y * gScaleY}; }
constexpr float kPage = 800 * gScaleX;   // a page's width in design points

}  // namespace

class LevelSelectTest : public MenuTest {
protected:
    // The profile as a save file with these values would load it.
    void loadSaved(const std::map<std::string, int>& values) {
        // Writes the present profile first, to get a complete save text in which just the wanted
        // values are replaced.
        profile()->writeData();
        // Waits for the writer to finish, as the file is read back right below.
        jb::FileWriter::instance().flush();
        std::ifstream in(dir_ + "config.xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        for (const auto& [name, value] : values) {
            const std::regex element("<" + name + " value=\"[^\"]*\"/>");
            // A name that is not in the save fails here; without this the replacement would change
            // nothing and the test would run on the old value.
            ASSERT_TRUE(std::regex_search(xml, element)) << name;
            xml = std::regex_replace(xml, element, "<" + name + " value=\"" + std::to_string(value) + "\"/>");
        }
        // Goes through the loading code and not the setters, so values such as 99 or -5 meet the
        // same checks as in an edited save.
        ASSERT_TRUE(profile()->loadSaveText(xml));
    }
    // setMaxUnLockLevel() takes no level: each call raises the limit by one. From a new profile,
    // three calls open levels 0 to 3.
    void unlockUpTo(int level) {
        for (int i = 0; i < level; ++i) profile()->setMaxUnLockLevel();
    }
    // Children of a page's front node (the parent of its menu) of a picture.
    static int picturesOn(const LevelSelectLayer* layer, int page, const char* picture) {
        const jb::Node* front = layer->getPageMenu(page)->getParent();
        // Relies on the texture cache giving the same texture for the same path, so that comparing
        // pointers tells which picture a sprite shows.
        jb::Texture2D* texture = textures()->addImage(picture);
        int count = 0;
        for (const jb::Node* child : front->getChildren()) {
            // The page's menu is a child of the same node; the cast gives null for it and for
            // other children that are not sprites.
            auto* sprite = dynamic_cast<const jb::Sprite*>(child);
            if (sprite && sprite->getTexture() == texture) ++count;
        }
        return count;
    }
};

// A page holds seven levels, so level 13 is on page 13 / 7 = 1 in slot 13 % 7 = 6. Slots 0 to 3
// form the upper row at y 340, from x 160 in steps of 160; slots 4 to 6 form the lower row at y
// 200, from x 240.
TEST_F(LevelSelectTest, EveryLevelHasItsPageAndSlot) {
    struct Case {
        int level, page, slot;
        float x, y;
    };
    LevelSelectLayer* layer = showLevels();
    for (const Case& c : {Case{0, 0, 0, 160, 340}, Case{3, 0, 3, 640, 340}, Case{4, 0, 4, 240, 200},
                          Case{6, 0, 6, 560, 200}, Case{7, 1, 0, 160, 340}, Case{13, 1, 6, 560, 200},
                          Case{14, 2, 0, 160, 340}, Case{20, 2, 6, 560, 200}, Case{21, 3, 0, 160, 340},
                          Case{27, 3, 6, 560, 200}}) {
        EXPECT_EQ(LevelSelectLayer::pageOfLevel(c.level), c.page) << c.level;
        EXPECT_EQ(LevelSelectLayer::slotOfLevel(c.level), c.slot) << c.level;
        jb::MenuItemSprite* button = layer->getLevelButton(c.level);
        ASSERT_NE(button, nullptr) << c.level;
        EXPECT_EQ(button->getParent(), layer->getPageMenu(c.page)) << c.level;
        EXPECT_EQ(button->getTag(), 604 + c.level);
        // Adds the button's place to that of the page's front node, leaving out the menu between
        // them, so it holds while that menu sits at the node's origin. For level 13 the expected x
        // is 800 + 560 = 1360 reference units.
        const jb::Vec2 at = button->getParent()->getParent()->getPosition() + button->getPosition();
        EXPECT_NEAR(at.x, c.page * kPage + c.x * gScaleX, 0.01) << c.level;
        EXPECT_NEAR(at.y, c.y * gScaleY, 0.01) << c.level;
    }
    // The levels end at 27; a number outside 0 to 27 gives null, not a neighbouring button.
    EXPECT_EQ(layer->getLevelButton(28), nullptr);
    EXPECT_EQ(layer->getLevelButton(-1), nullptr);
}

TEST_F(LevelSelectTest, LocksFollowTheUnlockedLimitKeptInsideTheLevels) {
    struct Case {
        int saved, limit;
    };
    // The limit is the last open level and not a count: 0 still opens level 0. A saved 99 is cut
    // to 27 and -5 is raised to 0.
    for (const Case& c : {Case{0, 0}, Case{6, 6}, Case{7, 7}, Case{27, 27}, Case{99, 27}, Case{-5, 0}}) {
        loadSaved({{"unLockMaxLevel", c.saved}});
        LevelSelectLayer* layer = showLevels();
        EXPECT_EQ(layer->getUnlockLevel(), c.limit) << c.saved;
        for (int level = 0; level < 28; ++level)
            EXPECT_EQ(layer->getLevelButton(level)->isEnabled(), level <= c.limit) << c.saved << " level " << level;
    }
}

TEST_F(LevelSelectTest, PlayedLevelsShowTheirStarsAndTheOthersTheirGoal) {
    unlockUpTo(7);
    loadSaved({{"unLockMaxLevel", 7}, {"levelStar0", 2}, {"levelStar1", 3}, {"levelStar2", 9}, {"levelStar3", -4}});
    LevelSelectLayer* layer = showLevels();
    // Page 0: two played with stars (2 and 3), one edited to 9 that shows 3; levels 3 to 6 show
    // their goal (level 3's stars edited below zero count as none).
    EXPECT_EQ(picturesOn(layer, 0, "end/star0_0.png"), 3);
    // All three played levels have the first and second star. Level 0 with its 2 stars lacks the
    // third, so that picture is found twice.
    EXPECT_EQ(picturesOn(layer, 0, "end/star0_1.png"), 3);
    EXPECT_EQ(picturesOn(layer, 0, "end/star1_1.png"), 3);
    EXPECT_EQ(picturesOn(layer, 0, "end/star2_1.png"), 2) << "levels 1 and 2";
    EXPECT_EQ(picturesOn(layer, 0, "levelSelect/goal.png"), 4);
    EXPECT_EQ(picturesOn(layer, 1, "levelSelect/goal.png"), 7) << "level 7 open, 8 to 13 locked";
    EXPECT_EQ(picturesOn(layer, 1, "end/star0_0.png"), 0);
}

// Checks the snapping rule by numbers first, then with touches on a real screen.
TEST_F(LevelSelectTest, ADragSnapsToTheNearestPageAndNeverPastTheEnds) {
    struct Case {
        int page;
        float dx;   // design points the content is dragged
        int expected;
    };
    // The distance the content must be dragged before the page turns. The cases lie one point to
    // either side of it, and exactly on it nothing is expected.
    const float snap = 250 * gScaleX;
    // Page 0 dragged right and page 3 dragged left stay where they are. The last case drags page 1
    // by more than a whole page and still lands on page 2.
    for (const Case& c : {Case{0, -(snap - 1), 0}, Case{0, -(snap + 1), 1}, Case{1, snap + 1, 0}, Case{1, snap - 1, 1},
                          Case{0, snap + 40, 0}, Case{3, -(snap + 40), 3}, Case{2, -(snap + 1), 3},
                          Case{1, -(kPage + 10), 2}}) {
        // The content moves left as the page number grows, so page 2 rests at -2 * kPage and a
        // negative dx leads to the next page.
        const float x = -kPage * float(c.page) + c.dx;
        EXPECT_EQ(LevelSelectLayer::pageAfterDrag(x, c.page), c.expected) << c.page << " by " << c.dx;
    }

    // The same through the finger: a long drag turns the page, a short one comes back.
    LevelSelectLayer* layer = showLevels();
    // The finger goes 200 points to the left, beyond the snap distance; the later drag of 100 to
    // the right falls short of it.
    drag(400, 150, 200, 10);
    EXPECT_EQ(layer->getCurPage(), 1);
    EXPECT_TRUE(layer->isSwiping());
    // The page number changes at release, but the content still has to slide there, so positions
    // are compared after this time.
    run(0.3);
    EXPECT_NEAR(layer->getScrollContent()->getPositionX(), -kPage, 0.01);
    EXPECT_NEAR(layer->getBackgroundStrip()->getPositionX(), -kPage, 0.01);
    EXPECT_EQ(jb::AudioEngine::instance().currentMusic(), "music/bkg2.ogg");
    drag(200, 150, 300, 10);
    EXPECT_EQ(layer->getCurPage(), 1);
    run(0.3);
    EXPECT_NEAR(layer->getScrollContent()->getPositionX(), -kPage, 0.01);
}

TEST_F(LevelSelectTest, ASwipeThatEndsOnAButtonDoesNotPressIt) {
    unlockUpTo(1);
    LevelSelectLayer* layer = showLevels();
    // Level 1 is open, so its button would take a press; the swipe must be what prevents it.
    const jb::Node* button = layer->getLevelButton(1);
    const jb::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    // The content follows the finger, so the finger stays on the button all the way.
    drag(at.x - 20, at.y, at.x + 20, 4);
    EXPECT_TRUE(layer->isSwiping());
    // Still 0: had the release counted as a press, level 1 would now be selected.
    EXPECT_EQ(profile()->getCurLevel(), 0);
    run(0.3);
    // Less than 10 points of travel is a tap.
    const jb::Vec2 back = button->getParent()->convertToWorldSpace(button->getPosition());
    drag(back.x, back.y, back.x + 6, 2);
    EXPECT_FALSE(layer->isSwiping());
    EXPECT_EQ(profile()->getCurLevel(), 1);
}

TEST_F(LevelSelectTest, ArrowsTurnOnePageAndTouchComesBack) {
    LevelSelectLayer* layer = showLevels();
    jb::Node* right = layer->getControlMenu()->getChildByTag(LevelSelectLayer::kTagRight);
    jb::Node* left = layer->getControlMenu()->getChildByTag(LevelSelectLayer::kTagLeft);
    const int clicks = effects("music/button.ogg");
    // On the first page the left arrow clicks but does not turn, so the page and the sound are
    // checked apart.
    press(left);
    EXPECT_EQ(layer->getCurPage(), 0) << "nothing left of the first page";
    EXPECT_EQ(effects("music/button.ogg"), clicks + 1);

    press(right);
    EXPECT_EQ(layer->getCurPage(), 1);
    // Touch and the arrows are switched off while the page slides, so a second press cannot start
    // another turn; both must be back after 0.6 s.
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->getControlMenu()->isEnabled());
    press(right);
    EXPECT_EQ(layer->getCurPage(), 1) << "while the page moves the arrows rest";
    run(0.6);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->getControlMenu()->isEnabled());
    EXPECT_NEAR(layer->getScrollContent()->getPositionX(), -kPage, 0.01);
    EXPECT_NEAR(layer->getBackgroundStrip()->getPositionX(), -kPage, 0.01);
    EXPECT_EQ(jb::AudioEngine::instance().currentMusic(), "music/bkg2.ogg");
    // From page 1 the first two presses reach page 3 and the other two find no page to turn to.
    // Touch must return after those as well, or the screen would stay dead.
    for (int i = 0; i < 4; ++i) {
        press(right);
        run(0.6);
    }
    EXPECT_EQ(layer->getCurPage(), 3);
    EXPECT_NEAR(layer->getScrollContent()->getPositionX(), -3 * kPage, 0.01);
    EXPECT_TRUE(layer->isTouchEnabled()) << "the recovery also follows a press on the last page";
}

TEST_F(LevelSelectTest, TheFirstPressSelectsAndTheSecondStartsThroughTheLoadingScreen) {
    unlockUpTo(3);
    LevelSelectLayer* layer = showLevels();
    // Made once the screen is up, so that the zero below concerns the selection alone.
    SaveCounter counter(dir_);
    press(layer->getLevelButton(2));
    EXPECT_EQ(profile()->getCurLevel(), 2);
    EXPECT_EQ(layer->getShownLevel(), 2);
    // Level 2 is in slot 2 of page 0: x is 160 + 2 * 160 = 480. The page rests at 0, so no page
    // offset is added.
    const jb::Vec2 slot = ref(480, 340);
    EXPECT_NEAR(layer->getMarker()->getPositionX(), slot.x, 0.01);
    EXPECT_NEAR(layer->getFrame()->getPositionX(), slot.x, 0.01);
    EXPECT_EQ(layer->getNameLabel()->getString(), ToolsFun::sharedTools()->getLanguageValue(SK::LEVEL2));
    EXPECT_EQ(counter.saves(), 0) << "a selection is not saved";
    // The limit is 3, so level 5 is on this page but locked.
    press(layer->getLevelButton(5));
    EXPECT_EQ(profile()->getCurLevel(), 2) << "a locked level takes no press";
    EXPECT_TRUE(events().empty());

    // Level 2 is already selected, so this press starts it. The next one comes while the start is
    // under way and must not add an entry or an event.
    press(layer->getLevelButton(2));
    press(layer->getLevelButton(2));
    EXPECT_EQ(profile()->getLevelEnter(2), 1) << "a second start is not counted";
    ASSERT_EQ(events().size(), 1u);
    EXPECT_NE(events()[0].find("\"eventId\":\"6\""), std::string::npos) << events()[0];
    EXPECT_NE(events()[0].find("\"ext1\":\"2\",\"ext2\":\"count_1\""), std::string::npos) << events()[0];
    // The fade is the running scene at once; LoadingLayer can be found after it has ended, hence
    // the 0.3 s.
    EXPECT_NE(dynamic_cast<jb::TransitionFade*>(director()->getRunningScene()), nullptr);
    EXPECT_NE(jb::AudioEngine::instance().musicState(), "playing");
    run(0.3);
    EXPECT_NE(running<LoadingLayer>(), nullptr);
}

TEST_F(LevelSelectTest, AnOutOfRangeSaveShowsASaneScreen) {
    struct Case {
        int current, unlocked, shown, page;
    };
    // The shown level is kept within 0 to 27 but not within the unlocked limit: 40 becomes 27 and
    // -3 becomes 0, while 27 is shown even with just level 0 open. The page follows from it, 27 /
    // 7 = 3.
    for (const Case& c : {Case{40, 99, 27, 3}, Case{-3, 5, 0, 0}, Case{27, 0, 27, 3}}) {
        loadSaved({{"currentLevel", c.current}, {"unLockMaxLevel", c.unlocked}, {"levelStar27", 12}});
        LevelSelectLayer* layer = showLevels();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getShownLevel(), c.shown) << c.current;
        EXPECT_EQ(layer->getCurPage(), c.page) << c.current;
        EXPECT_NEAR(layer->getScrollContent()->getPositionX(), -kPage * float(c.page), 0.01);
        ASSERT_NE(layer->getNameLabel(), nullptr);
        EXPECT_EQ(layer->getNameLabel()->getString(),
                  ToolsFun::sharedTools()->getLanguageValue(static_cast<SK::StringKey>(SK::LEVEL0 + c.shown)));
        // Lets the screen run for a moment, so that its timed code also meets these values.
        run(0.1);
    }
}

TEST_F(LevelSelectTest, TheFrameDotsChaseEachOtherRoundTheSelectedLevel) {
    struct Case {
        int k;
        float x, y;
    };
    // The outline has 160 points, 40 to a side with its corner. Points 0 to 6 cut the first
    // corner, moving 3 in x and in y: (-69, 51), (-54, 66) at 5, (-51, 69) at 6. Points 6 to 40
    // follow the top, 34 steps of 3 up to x 51. The other sides repeat this clockwise, and 160 is
    // point 0 again.
    for (const Case& c : {Case{0, -69, 51}, Case{5, -54, 66}, Case{6, -51, 69}, Case{39, 48, 69}, Case{40, 51, 69},
                          Case{79, 69, -48}, Case{80, 69, -51}, Case{119, -48, -69}, Case{126, -69, -51},
                          Case{159, -69, 48}, Case{160, -69, 51}}) {
        const jb::Vec2 p = LevelSelectLayer::framePoint(c.k);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.k;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.k;
    }
    LevelSelectLayer* layer = showLevels();
    const int before = layer->getFrameOffset();
    run(1.0);
    // 45 steps of two points make 90 in one second. Adding 160 before the remainder covers a wrap:
    // from 100 to 30 is (30 - 100 + 160) % 160 = 90.
    EXPECT_EQ((layer->getFrameOffset() - before + 160) % 160, 90) << "two points every 1/45 s";
}

TEST_F(LevelSelectTest, BackOpensTheExitDialogAndTheExitButtonLeadsToTheMainMenu) {
    LevelSelectLayer* layer = showLevels();
    director()->dispatchBackKey();
    ExitLayer* dialog = layerOf<ExitLayer>(layer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTag(), ExitLayer::kOriginLevelSelect);
    EXPECT_FALSE(layer->getNameLabel()->isVisible());
    EXPECT_FALSE(layer->isKeypadEnabled());
    // Called by hand while the dialog is still there, to test the way back on its own, apart from
    // the dialog's closing.
    layer->backFromExit();
    EXPECT_TRUE(layer->getNameLabel()->isVisible());
    EXPECT_TRUE(layer->isKeypadEnabled());
    dialog->removeFromParentAndCleanup(true);

    press(layer->getControlMenu()->getChildByTag(LevelSelectLayer::kTagExit));
    // The change of scene takes effect with the next frame, so one step is run before the scene is
    // looked at.
    step();
    EXPECT_NE(running<MainMenu>(), nullptr);
    EXPECT_EQ(jb::AudioEngine::instance().musicState(), "stopped");
}

TEST_F(LevelSelectTest, TheSwitchesOfTheMainMenuAreHonouredHere) {
    struct Case {
        int music, effects;
        const char* state;
        int clicks;
    };
    for (const Case& c : {Case{1, 1, "playing", 1}, Case{0, 1, "stopped", 1}, Case{1, 0, "playing", 0},
                          Case{0, 0, "stopped", 0}}) {
        // Stops what the case before left playing, so that "playing" can come only from the new
        // screen.
        jb::AudioEngine::instance().stopBackgroundMusic();
        profile()->setMusicEnable(c.music);
        profile()->setEfffectEnable(c.effects);
        LevelSelectLayer* layer = showLevels();
        EXPECT_EQ(jb::AudioEngine::instance().musicState(), c.state) << c.music << c.effects;
        const int before = effects("music/button.ogg");
        // The left arrow on page 0 clicks without turning the page, so the count of sounds is all
        // that changes.
        press(layer->getControlMenu()->getChildByTag(LevelSelectLayer::kTagLeft));
        EXPECT_EQ(effects("music/button.ogg") - before, c.clicks) << c.music << c.effects;
    }
}
