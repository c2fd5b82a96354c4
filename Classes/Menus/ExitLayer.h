#pragma once
#include "scene/Layer.h"

namespace jb {
class Menu;
class MenuItem;
class Node;
}

// A screen that opens the exit dialog over itself and hears when the dialog leaves.
class ExitOpener {
public:
    virtual ~ExitOpener() = default;
    virtual void backFromExit() = 0;
};

// The dialog through which the player leaves the game: it drops in from the top with a small
// bounce and swallows every touch under it; its close button saves the profile, reports the
// lucky-wheel winnings of this run and asks the host to end the application.
class ExitLayer : public jb::Layer {
public:
    static constexpr int kOriginMainMenu = 0;
    static constexpr int kOriginLevelSelect = 1;
    static constexpr int kTagContent = 521;
    static constexpr int kZOrder = 1000;
    static constexpr int kTouchPriority = -1000;
    // The drop-in's length: the close button works already while it runs.
    static constexpr float kDropTime = 0.9f;

    static ExitLayer* create();
    // Creates the dialog, gives it the origin tag and adds it to the opener at z 1000 at the
    // origin; null (logged) when it cannot be built.
    static ExitLayer* openOver(jb::Node* opener, int origin);

    bool init() override;
    bool onTouchBegan(jb::Touch* touch) override;

    void closeCall(jb::Ref* sender);

    jb::Node* getContent() const { return m_content; }
    jb::MenuItem* getCloseButton() const { return m_close; }
    jb::Menu* getMenu() const { return m_menu; }

private:
    jb::Node* m_content = nullptr;   // child
    jb::Menu* m_menu = nullptr;      // child of the content
    jb::MenuItem* m_close = nullptr; // child of the menu
    bool m_closed = false;
};
