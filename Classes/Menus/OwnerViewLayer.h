#pragma once
#include <vector>

#include "scene/Layer.h"
#include "scene/ScrollSnap.h"

struct OwnerStyle;
class OwnerChoiceLayer;

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}

// The strip of hero or weapon cards: a horizontally scrolling, clipped row of cards with one
// button under each; the last card is empty. Pressing the current owner's button opens the
// upgrade dialog, another owned one makes it current, a locked one is bought when the diamonds
// suffice. HeroViewLayer and WeaponViewLayer are this strip with their style.
class OwnerViewLayer : public jb::Layer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kButtonTagBase = 710;
    static constexpr int kLevelLabelTag = 100;
    static constexpr int kLockIconTag = 70;
    static constexpr int kLockPriceTag = 71;
    static constexpr int kLockLabelTag = 72;
    static constexpr float kPitch = 178;     // card pitch, reference frame
    static constexpr float kScrollCheckInterval = 0.1f;

    bool init(const OwnerStyle& style, OwnerChoiceLayer* owner);

    void doLeft();
    void doRight();
    void upLevel();
    void backFromUp();
    void updateOwner(int index);
    void setYellowBkg();
    void selectOwner(jb::Ref* sender);
    void buyOwnerSuc();
    // Card buttons outside the visible window are disabled (every 0.1 s, weapons).
    void enableButtonsByScroll(float dt);

    bool onTouchBegan(jb::Touch* touch) override;
    void onTouchMoved(jb::Touch* touch) override;
    void onTouchEnded(jb::Touch* touch) override;

    // The strip's rest positions are k * pitch; the last one shows the last three cards.
    float lastRestPosition() const;
    static jb::Rect clipRect();

    const OwnerStyle& style() const { return *m_style; }
    jb::Node* getStrip() const { return m_strip; }
    jb::Menu* getButtonMenu() const { return m_buttonMenu; }
    jb::Node* getCard(int i) const { return m_cards[i]; }
    jb::MenuItemSprite* getButton(int i) const { return m_buttons[i]; }
    jb::Node* getHighlight(int i) const { return m_highlights[i]; }
    jb::Node* getSelectMark(int i) const { return m_marks[i]; }
    int getCardCount() const { return m_count; }
    int getWorkingOwner() const { return m_working; }
    bool isSwipe() const { return m_scroll.isSwipe(); }
    const jb::ScrollSnap& getScroll() const { return m_scroll; }

private:
    void buildCard(int i);
    void buildEmptyCard();
    void addLock(jb::Node* card, int i);

    const OwnerStyle* m_style = nullptr;
    OwnerChoiceLayer* m_owner = nullptr;   // the parent
    int m_count = 0;
    jb::Node* m_strip = nullptr;           // children, not retained
    jb::Menu* m_buttonMenu = nullptr;
    std::vector<jb::Node*> m_cards;
    std::vector<jb::MenuItemSprite*> m_buttons;
    std::vector<jb::Node*> m_highlights;
    std::vector<jb::Node*> m_marks;
    jb::ScrollSnap m_scroll;
    int m_working = 0;
};
