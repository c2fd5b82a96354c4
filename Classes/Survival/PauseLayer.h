#pragma once
#include "scene/Layer.h"

namespace jb {
class Menu;
class Ref;
}

// The pause screen over a picture of the fight: back to the menu, retry or resume. The choice
// goes to the fight of the current game kind as its pause action; the fight carries it out on
// its next update.
class PauseLayer : public jb::Layer {
public:
    enum Tag { kTagShadow = 500, kTagTitle = 501, kTagMenu = 100, kTagRetry = 101, kTagResume = 102 };

    static PauseLayer* create();
    bool init() override;

    // 0 level mode, 1 survival; any other value is taken as 0.
    void setPauseKind(int kind);
    int getPauseKind() const { return m_pauseKind; }
    void menuCall(jb::Ref* sender);
    jb::Menu* getMenu() const { return m_menu; }

private:
    void close();

    int m_pauseKind = 0;
    jb::Node* m_content = nullptr;   // children
    jb::Menu* m_menu = nullptr;
};
