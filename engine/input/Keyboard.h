#pragma once
#include <SDL2/SDL_events.h>

#include <string>

namespace jb {

// What holds the keyboard's focus: it gets every key press, and typed text while it asks for it.
class KeyboardReceiver {
public:
    virtual ~KeyboardReceiver() = default;
    // Committed text, UTF-8 (one key, an input method's result or several characters at once).
    virtual void insertText(const std::string& text) { (void)text; }
    // The input method's text being composed ("" when composing ends); cursor in characters.
    virtual void setComposition(const std::string& text, int cursor) { (void)text, (void)cursor; }
    // A key press (auto-repeats included); mods are SDL_Keymod bits.
    virtual void keyPressed(SDL_Keycode key, Uint16 mods, bool repeat) { (void)key, (void)mods, (void)repeat; }
    // Another receiver took the focus, or it was cleared.
    virtual void focusLost() {}
};

// The keyboard as the game sees it: SDL's key, text and composition events, from a window or an
// input script, all come through handleEvent. Without a focus, Escape and the Android Back key are
// the Back key and the Menu key is the Menu key; with a focus every key goes to the receiver
// alone, so Escape in a text field never reaches the screen below.
class Keyboard {
public:
    // The receiver takes the focus from whoever had it; wantsText switches SDL's text input on
    // (on-screen keyboard, input methods) for as long as it holds it.
    void setFocus(KeyboardReceiver* receiver, bool wantsText);
    // Gives up the focus if the receiver holds it.
    void releaseFocus(KeyboardReceiver* receiver);
    KeyboardReceiver* focus() const { return focus_; }
    bool isTextInputOn() const { return textOn_; }
    // Where the text is being typed, in design points (bottom-left origin), so that an input
    // method places its candidate list beside it.
    void setTextInputArea(float x, float y, float width, float height);

    // SDL_KEYDOWN, SDL_TEXTINPUT and SDL_TEXTEDITING; other events are ignored. Text arrives only
    // while text input is on, as SDL itself sends none otherwise.
    void handleEvent(const SDL_Event& event);

    // The system clipboard's text ("" when it holds none or there is no video system).
    static std::string clipboardText();

private:
    void setTextInput(bool on);

    KeyboardReceiver* focus_ = nullptr;
    bool textOn_ = false;
};

}  // namespace jb
