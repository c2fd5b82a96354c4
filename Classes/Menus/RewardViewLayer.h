#pragma once
#include <string>

#include "input/Keyboard.h"
#include "scene/Layer.h"

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class TextField;
}

// The reward-code dialog where the host is the desktop program: what the phone's host shows for
// the reward button. The player types a code into its text field (keyboard, input methods,
// paste); Enter or the OK button sends it through JniCall::rewardRequest, as the phone's native
// does, and a waiting line shows until the server's verdict comes back through
// progressDialogDismiss: the reward for "true", "this code is not valid" for "false", "no
// connection" for "netError". Escape (or the Back key) closes it at any time and never reaches
// the screen below; a verdict that arrives after that opens the dialog again to show it. It lies
// over the running scene, above every other dialog, and swallows every touch.
class RewardViewLayer : public jb::Layer, public jb::KeyboardReceiver {
public:
    enum class State { Entering, Waiting, Result };
    static constexpr int kZOrder = 5000;
    static constexpr int kTouchPriority = -2000;
    // Longer than any code handed out, short enough to read back in the field.
    static constexpr size_t kMaxCodeCharacters = 24;

    // The open dialog (ready for a new code) or a new one over the running scene; null when
    // there is no scene.
    static RewardViewLayer* open();
    // Shows the verdict ("true", "false" or "netError") in the open dialog, or in a new one.
    static RewardViewLayer* showResult(const std::string& result);
    static RewardViewLayer* current();

    static RewardViewLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(jb::Touch* touch) override;

    // Sends the typed code without its surrounding blanks; an empty one is not sent.
    void send();
    void close();

    State getState() const { return m_state; }
    jb::TextField* getField() const { return m_field; }
    // The text of the verdict shown ("" before one).
    const std::string& getMessage() const { return m_message; }

    // While waiting or showing a verdict the dialog holds the keyboard itself.
    void keyPressed(SDL_Keycode key, Uint16 mods, bool repeat) override;

private:
    void enterCode();
    void wait();
    void showVerdict(const std::string& result);
    void okPressed();
    void buildRewardRow();

    State m_state = State::Entering;
    std::string m_message;
    jb::Node* m_content = nullptr;          // child
    jb::Node* m_entry = nullptr;            // child of the content: prompt and field
    jb::TextField* m_field = nullptr;       // child of the entry
    jb::Node* m_waiting = nullptr;          // child of the content: waiting line and spinner
    jb::Node* m_verdict = nullptr;          // child of the content: message and reward
    jb::LabelBMFont* m_messageLabel = nullptr;  // child of the verdict
    jb::Node* m_rewardRow = nullptr;        // child of the verdict
    jb::Menu* m_menu = nullptr;             // child of the content
    jb::MenuItemSprite* m_ok = nullptr;     // child of the menu
    bool m_closed = false;
};
