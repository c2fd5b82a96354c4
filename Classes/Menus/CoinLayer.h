#pragma once
#include "scene/Layer.h"

namespace jb {
class Menu;
class MenuItemSprite;
class Ref;
}

// The coin exchange: a modal dialog that trades 50 diamonds for 6000 coins, as often as the
// player presses. It spins open (buttons dead for the 0.4 s), swallows every touch while open and
// removes itself when closed. Whoever opens it adds it to the running scene at z 100.
class CoinLayer : public jb::Layer {
public:
    static constexpr int kTouchPriority = -250;
    static constexpr int kMenuPriority = -301;
    static constexpr int kExchangeTag = 700;
    static constexpr int kCloseTag = 701;
    static constexpr int kZOrder = 100;

    static CoinLayer* create();
    // A new dialog added to the running scene; null when there is none.
    static CoinLayer* openOnRunningScene();
    bool init() override;

    bool onTouchBegan(jb::Touch* touch) override;
    void buttonPressed(jb::Ref* sender);

    jb::Node* getContent() const { return m_content; }
    jb::Menu* getMenu() const { return m_menu; }
    jb::MenuItemSprite* getExchangeButton() const { return m_exchange; }
    jb::MenuItemSprite* getCloseButton() const { return m_close; }
    int getPressedIndex() const { return m_pressedIndex; }

private:
    void exchange();
    void close();

    jb::Node* m_content = nullptr;          // child
    jb::Menu* m_menu = nullptr;             // child of the content
    jb::MenuItemSprite* m_exchange = nullptr;
    jb::MenuItemSprite* m_close = nullptr;
    int m_pressedIndex = -1;
};
