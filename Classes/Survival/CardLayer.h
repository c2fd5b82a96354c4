#pragma once
#include <array>
#include <vector>

#include "scene/Layer.h"

namespace jb {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}

// A reward range: kind (0 coins, 1 diamonds, 2 dragons, 3 swords), least and most amount.
struct CardGift {
    int kind = 0;
    int least = 0;
    int most = 0;
};

struct Card {
    int kind = 0;
    int amount = 0;
};

// Six cards as dealt, and the one the free flip turns.
struct CardDeal {
    std::array<Card, 6> cards;
    int winIndex = 0;
};

// The card flip shown over the result screen on the first win of a level: six face-down cards,
// one free flip that grants a predetermined card, then every card turns and a close button
// uncovers the result screen. It takes every touch while it is shown.
class CardLayer : public jb::Layer {
public:
    enum CardKind { kCoin = 0, kDiamond = 1, kDragon = 2, kSword = 3 };
    static constexpr int kCardCount = 6;
    static constexpr int kLampCount = 28;
    static constexpr int kTouchPriority = -1000;
    static constexpr int kMenuPriority = -1001;

    static CardLayer* create();
    bool init() override;

    // The 13 reward ranges.
    static const std::vector<CardGift>& giftTable();
    // An amount of a range: least when least equals most, else least + r mod (most - least).
    static int drawAmount(const CardGift& gift);
    // The deal, with its draws in their fixed order.
    static CardDeal deal();
    // The 28 lamp positions around the board (reference frame).
    static const std::array<jb::Vec2, kLampCount>& lampPositions();

    bool onTouchBegan(jb::Touch* touch) override;

    void freeGet(jb::Ref* sender);
    void showAndHide();
    void endFlip();
    void flipAll(float dt);
    void endAll(float dt);
    void changeBkg(float dt);
    void close(jb::Ref* sender);

    const CardDeal& getDeal() const { return m_deal; }
    jb::Sprite* getBack(int i) const { return m_backs[i]; }
    jb::Sprite* getFront(int i) const { return m_fronts[i]; }
    jb::Node* getLampsA() const { return m_lampsA; }
    jb::Node* getLampsB() const { return m_lampsB; }
    jb::Menu* getMainMenu() const { return m_mainMenu; }
    jb::MenuItemSprite* getFreeButton() const { return m_freeButton; }
    jb::Node* getEndPanel() const { return m_endPanel; }
    jb::MenuItemSprite* getCloseButton() const { return m_closeButton; }
    // The glow behind the won card, once it is turned (null before).
    jb::Sprite* getWonMark() const { return m_wonMark; }

private:
    void buildFronts();
    void buildBacks();
    void buildLamps();
    void grant(const Card& card);

    jb::Menu* m_mainMenu = nullptr;   // children, not retained
    jb::Vec2 m_cardPos[kCardCount];
    jb::Sprite* m_backs[kCardCount] = {};
    jb::Sprite* m_fronts[kCardCount] = {};
    jb::Node* m_lampsA = nullptr;
    jb::Node* m_lampsB = nullptr;
    CardDeal m_deal;
    jb::MenuItemSprite* m_freeButton = nullptr;
    jb::MenuItemSprite* m_closeButton = nullptr;
    jb::Node* m_endPanel = nullptr;
    jb::Sprite* m_wonMark = nullptr;
};
