/*
 * Feeds hand-made SDL events to the director's keyboard and checks what a TextField makes of them.
 * The fixture puts a field of at most eight characters and a layer that counts Back keys into one
 * scene, so a test can tell which of the two got a key. attachWithIME gives the field the focus;
 * without it typed text is lost and Escape goes to the layer.
 */
#include <SDL2/SDL.h>

#include <cstring>

#include "EngineFixture.h"
#include "input/Keyboard.h"
#include "scene/Layer.h"
#include "scene/TextField.h"
#include "scene/VisibleTexts.h"

using namespace jb;

namespace {

SDL_Event textEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the array and strncpy fills what is left with zeros, so a
    // text shorter than that is properly ended.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event compositionEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    return e;
}

SDL_Event keyEvent(SDL_Keycode key, Uint16 mods = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    return e;
}

struct BackCounter : Layer {
    int backs = 0;
    void keyBackClicked() override { ++backs; }
};

class TextFieldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = runScene();
        counter = new BackCounter();
        counter->init();
        counter->setKeypadEnabled(true);
        scene->addChild(counter);
        // new gave the fixture one reference and addChild made the scene hold its own. Giving up
        // the first leaves the scene as owner, so counter is valid as long as the layer stays in
        // it.
        counter->release();
        field = TextField::create("font.fnt", Size(200, 30), 8);
        // A failed assertion in SetUp keeps GoogleTest from running the test body, so no test
        // works with a null field.
        ASSERT_NE(field, nullptr);
        field->setOnSubmit([this] { ++submits; });
        field->setOnCancel([this] { ++cancels; });
        field->setPosition(240, 160);
        scene->addChild(field);
    }
    Keyboard& keyboard() { return director()->getKeyboard(); }

    BackCounter* counter = nullptr;
    TextField* field = nullptr;
    int submits = 0, cancels = 0;
};

}  // namespace

// Text goes in at the end; Backspace takes whole characters; what is not text never goes in.
TEST_F(TextFieldTest, EditsAtTheEndByWholeCharacters) {
    field->attachWithIME();
    struct Step {
        SDL_Event event;
        const char* text;
        const char* why;
    };
    // The rows build on each other: the expected text is what the earlier rows left, changed by
    // this event. Some literals are split in two because C and E are hex digits and would be read
    // into the escape before them.
    const Step steps[] = {
        {textEvent("AB"), "AB", "typed"},
        {textEvent("\xC3\xA9\xE6\xBC\xA2"), "AB\xC3\xA9\xE6\xBC\xA2", "two characters of two and three bytes"},
        {keyEvent(SDLK_BACKSPACE), "AB\xC3\xA9", "the three-byte character goes whole"},
        {keyEvent(SDLK_BACKSPACE), "AB", "and the two-byte one"},
        {textEvent("\x01" "C\tD\x7F"), "ABCD", "control characters are dropped"},
        {textEvent("\xFF\xC3" "E\xE6\xBC"), "ABCDE", "bytes that are not UTF-8 are dropped"},
        {compositionEvent("ni"), "ABCDE", "a composition is not text yet"},
        {keyEvent(SDLK_BACKSPACE), "ABCDE", "Backspace while composing belongs to the input method"},
        {compositionEvent(""), "ABCDE", "composition ended"},
        {textEvent("FGHIJK"), "ABCDEFGH", "eight characters at most"},
        {keyEvent(SDLK_BACKSPACE), "ABCDEFG", "the last one"},
    };
    for (const Step& s : steps) {
        keyboard().handleEvent(s.event);
        EXPECT_EQ(field->getText(), s.text) << s.why;
    }
    EXPECT_EQ(field->characterCount(), 7u);
}

// The composition shows after the text; a character the font lacks shows as "?".
TEST_F(TextFieldTest, ShowsTheCompositionAndMarksCharactersTheFontLacks) {
    field->attachWithIME();
    keyboard().handleEvent(textEvent("AxB"));
    keyboard().handleEvent(compositionEvent("BA"));
    step();
    EXPECT_EQ(field->getText(), "AxB");
    // The x stays in the field's text and is replaced only in what is shown. The extra parentheses
    // keep the comma between the two strings from splitting the macro's arguments.
    EXPECT_EQ(visibleTexts(director()->getRunningScene()), (std::vector<std::string>{"A?B", "BA"}));
    keyboard().handleEvent(compositionEvent(""));
    field->setText("");
    field->setPlaceholder("AB AB");
    step();
    EXPECT_EQ(visibleTexts(director()->getRunningScene()), std::vector<std::string>{"AB AB"});
}

// With the field focused every key is its own: Escape cancels and is no Back key for the screen;
// without a focus Escape is the Back key again and typed text goes nowhere.
TEST_F(TextFieldTest, KeysGoToTheFocusedFieldOnly) {
    keyboard().handleEvent(keyEvent(SDLK_ESCAPE));
    EXPECT_EQ(counter->backs, 1);
    keyboard().handleEvent(textEvent("A"));
    EXPECT_EQ(field->getText(), "");
    EXPECT_FALSE(keyboard().isTextInputOn());

    field->attachWithIME();
    EXPECT_TRUE(keyboard().isTextInputOn());
    // Two keys cancel and two submit, so both counts reach 2 while backs stays at the 1 from
    // before the focus.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) keyboard().handleEvent(keyEvent(key));
    keyboard().handleEvent(keyEvent(SDLK_RETURN));
    keyboard().handleEvent(keyEvent(SDLK_KP_ENTER));
    EXPECT_EQ(counter->backs, 1) << "Escape and Back reached the screen under the field";
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(submits, 2);

    // Removal may drop the last reference to the field, so the test does not touch it afterwards
    // and asks the keyboard instead.
    field->removeFromParent();
    EXPECT_EQ(keyboard().focus(), nullptr) << "a field that leaves the screen gives the keyboard back";
    EXPECT_FALSE(keyboard().isTextInputOn());
    keyboard().handleEvent(keyEvent(SDLK_ESCAPE));
    EXPECT_EQ(counter->backs, 2);
}

// Ctrl+V and Shift+Insert paste the clipboard's text, its line break dropped, up to the limit.
TEST_F(TextFieldTest, PastesTheClipboard) {
    // SDL's clipboard needs the video subsystem, and the driver is picked when that starts, so the
    // variable must be set first. The dummy driver needs no display.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_SetClipboardText("AB-12\n"), 0);
    field->attachWithIME();
    keyboard().handleEvent(keyEvent(SDLK_v));
    EXPECT_EQ(field->getText(), "") << "V alone is no paste";
    keyboard().handleEvent(keyEvent(SDLK_v, KMOD_LCTRL));
    EXPECT_EQ(field->getText(), "AB-12");
    // Five characters are already in, so only three of the five pasted ones fit under the limit of
    // eight.
    keyboard().handleEvent(keyEvent(SDLK_INSERT, KMOD_LSHIFT));
    EXPECT_EQ(field->getText(), "AB-12AB-");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
