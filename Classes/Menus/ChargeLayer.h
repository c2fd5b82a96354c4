#pragma once
#include "scene/Layer.h"

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Ref;
}

// The currency bar along the top of the shop-like screens: coins and diamonds, kept current every
// frame, with sparkling icons and a coin button that opens the exchange. Its owner adds it at
// (0, 0) above its own content.
class ChargeLayer : public jb::Layer {
public:
    static constexpr int kCoinButtonTag = 701;
    static constexpr float kCoinSparkleInterval = 3;
    static constexpr float kDiamondSparkleInterval = 5;

    static ChargeLayer* create();
    bool init() override;

    // Sets both labels to the profile's amounts (every frame).
    void update(float dt) override;
    void coinSparkles(float dt);
    void diamondSparkles(float dt);
    void openExchange(jb::Ref* sender);

    jb::LabelBMFont* getCoinLabel() const { return m_coinLabel; }
    jb::LabelBMFont* getDiamondLabel() const { return m_diamondLabel; }
    jb::Node* getCoinSparkles() const { return m_coinSparkles; }
    jb::Node* getDiamondSparkles() const { return m_diamondSparkles; }
    jb::MenuItemSprite* getCoinButton() const { return m_coinButton; }

private:
    jb::Menu* m_menu = nullptr;                  // children, not retained
    jb::LabelBMFont* m_coinLabel = nullptr;
    jb::LabelBMFont* m_diamondLabel = nullptr;
    jb::Node* m_coinSparkles = nullptr;
    jb::Node* m_diamondSparkles = nullptr;
    jb::MenuItemSprite* m_coinButton = nullptr;
    int m_shownCoins = -1;
    int m_shownDiamonds = -1;
};
