/*
 * Takes the gift code dialog from the menu's button to its verdict and checks its state, its
 * visible texts and what the profile gains. The button's request goes through JniCall to a desktop
 * host, which opens the dialog, and RewardViewLayer::current() then gives the open one or null.
 * Typing and keys are SDL events handed straight to the director's keyboard. Verdicts come either
 * from a real request that fails or from a response passed directly to the HTTP node. Host bridge,
 * server URL and language are shared by the whole process, so the fixture sets them before a test
 * and resets them after it.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "MenuTestSupport.h"
#include "Menus/RewardViewLayer.h"
#include "Platform/DesktopHost.h"
#include "Platform/HttpClientNode.h"
#include "input/Keyboard.h"
#include "platform/HttpClient.h"
#include "scene/TextField.h"
#include "scene/VisibleTexts.h"

// The gift code dialog that the desktop host shows for the main menu's Gift code button.
class RewardViewTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The tests compare English texts, so the language in use is kept here and put back in
        // TearDown.
        language_ = ToolsFun::sharedTools()->getLanguage();
        ToolsFun::sharedTools()->setLanguage(ToolsFun::kEnglishLanguage);
        JniCall::setHostBridge(&host_);
        HttpClientNode::sharedHttpClient()->setServerUrl("");
    }
    void TearDown() override {
        // The bridge points at a member of this fixture and must be cleared before the fixture is
        // destroyed.
        JniCall::setHostBridge(nullptr);
        HttpClientNode::sharedHttpClient()->setServerUrl("");
        jb::HttpClient::instance().shutdown();
        ToolsFun::sharedTools()->setLanguage(language_);
        MenuTest::TearDown();
    }

    MainMenu* menuAfterIntro() {
        MainMenu* menu = showMenu();
        // The reward button does not work until the intro has ended.
        run(0.2 + MainMenu::kIntroTime + 0.2);
        return menu;
    }
    // The press steps one frame, so the dialog comes back while it is still entering. The result
    // is null if none opened.
    RewardViewLayer* openFromTheMenu(MainMenu* menu) {
        press(menuItem(menu, MainMenu::kTagReward));
        return RewardViewLayer::current();
    }
    static void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the event's buffer holds, so a longer text is cut and
        // cannot overrun it.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        director()->getKeyboard().handleEvent(e);
    }
    static void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        director()->getKeyboard().handleEvent(e);
    }
    // Matches a whole text, spaces included: " GIFT-1 " is found but "GIFT-1" would not be.
    static bool shown(const std::string& text) {
        const auto texts = jb::visibleTexts(director()->getRunningScene());
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    DesktopHost host_;
    std::string language_;
};

// Typed, sent, answered and closed with the keyboard alone; Escape never reaches the menu.
TEST_F(RewardViewTest, ACodeIsTypedSentAndItsVerdictClosedWithTheKeyboard) {
    MainMenu* menu = menuAfterIntro();
    RewardViewLayer* dialog = openFromTheMenu(menu);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getState(), RewardViewLayer::State::Entering);
    // The field has the focus from the start, so a code can be typed without touching it first.
    EXPECT_EQ(director()->getKeyboard().focus(), dialog->getField());
    EXPECT_TRUE(shown("Type your gift code"));

    key(SDLK_RETURN);
    EXPECT_EQ(dialog->getState(), RewardViewLayer::State::Entering) << "nothing typed, nothing sent";
    type(" GIFT-1 ");
    step();
    EXPECT_TRUE(shown(" GIFT-1 "));
    key(SDLK_RETURN);
    // No server: the verdict comes back at once.
    EXPECT_EQ(dialog->getState(), RewardViewLayer::State::Result);
    EXPECT_EQ(dialog->getMessage(), "no connection");
    step();
    EXPECT_TRUE(shown("no connection"));

    key(SDLK_ESCAPE);
    step();
    EXPECT_EQ(RewardViewLayer::current(), nullptr);
    EXPECT_EQ(layerOf<ExitLayer>(menu), nullptr) << "Escape closed the dialog and also acted as Back";
    EXPECT_EQ(director()->getKeyboard().focus(), nullptr);
    // With the dialog gone no field holds the focus, so the same key now reaches the menu.
    key(SDLK_ESCAPE);
    step();
    EXPECT_NE(layerOf<ExitLayer>(menu), nullptr) << "Escape is the Back key again";
}

// The server's answer as the phone's host would report it: the reward it brought, or why not.
TEST_F(RewardViewTest, EachVerdictShowsWhatItMeansAndOnlyARewardCredits) {
    // The last three fields are gains, compared with the balances from just before the answer.
    struct Case {
        const char* answer;
        const char* message;
        std::vector<std::string> amounts;
        int diamonds, swords, dragons;
    };
    // The answer "5" must show the three amounts x30, x3 and x3 and add 30 diamonds, 3 swords and
    // 3 dragons.
    const Case cases[] = {
        {"3", "You got", {"x400"}, 400, 0, 0},
        {"5", "You got", {"x30", "x3", "x3"}, 30, 3, 3},
        {"false", "this code is not valid", {}, 0, 0, 0},
        {"", "no connection", {}, 0, 0, 0},
    };
    MainMenu* menu = menuAfterIntro();
    for (const Case& c : cases) {
        RewardViewLayer* dialog = openFromTheMenu(menu);
        ASSERT_NE(dialog, nullptr);
        const int diamonds = profile()->getDiamond(), swords = profile()->getSwordNum(), dragons = profile()->getDragonNum();
        jb::HttpResponse answer;
        // The transport counts as successful in each case, so the body alone decides the verdict.
        answer.succeeded = true;
        answer.statusCode = 200;
        answer.body = c.answer;
        HttpClientNode::sharedHttpClient()->addReward(&answer);
        step();
        EXPECT_EQ(dialog->getMessage(), c.message) << c.answer;
        std::vector<std::string> expected = {c.message};
        expected.insert(expected.end(), c.amounts.begin(), c.amounts.end());
        const auto texts = jb::visibleTexts(dialog);
        // Compares just the leading texts, since the dialog may show others after them. For the
        // answer "5" that is the message and three amounts. The minimum keeps the range inside the
        // list when fewer texts are visible, and the comparison then fails on length.
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + std::min(texts.size(), expected.size())), expected)
            << c.answer;
        EXPECT_EQ(profile()->getDiamond() - diamonds, c.diamonds) << c.answer;
        EXPECT_EQ(profile()->getSwordNum() - swords, c.swords) << c.answer;
        EXPECT_EQ(profile()->getDragonNum() - dragons, c.dragons) << c.answer;
        key(SDLK_RETURN);
        step();
        // The next case opens a new dialog from the same menu, so this one has to be gone.
        EXPECT_EQ(RewardViewLayer::current(), nullptr) << "Enter closes the verdict";
    }
}

// Closed while it waits: the verdict still comes to the screen the player is on.
TEST_F(RewardViewTest, AVerdictAfterTheDialogClosedShowsOnTheSameScreen) {
    // Nothing is expected to answer at this local port, so the request stays pending long enough
    // to see the waiting state and then fails.
    HttpClientNode::sharedHttpClient()->setServerUrl("http://127.0.0.1:1");
    MainMenu* menu = menuAfterIntro();
    RewardViewLayer* dialog = openFromTheMenu(menu);
    ASSERT_NE(dialog, nullptr);
    type("GIFT-2");
    key(SDLK_RETURN);
    EXPECT_EQ(dialog->getState(), RewardViewLayer::State::Waiting);
    EXPECT_EQ(jb::visibleTexts(dialog), std::vector<std::string>{"Checking your code..."}) << "only the waiting line";
    key(SDLK_ESCAPE);
    step();
    // The first dialog is closed, so from here the test goes through current() and no longer uses
    // the old pointer.
    ASSERT_EQ(RewardViewLayer::current(), nullptr);
    EXPECT_EQ(layerOf<ExitLayer>(menu), nullptr);

    // Waits up to five seconds for the request to finish. The frame after it lets the verdict open
    // a dialog of its own.
    jb::HttpClient::instance().waitForPending(5000);
    step();
    ASSERT_NE(RewardViewLayer::current(), nullptr);
    EXPECT_EQ(RewardViewLayer::current()->getMessage(), "no connection");
}
