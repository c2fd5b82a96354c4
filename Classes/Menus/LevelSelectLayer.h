#pragma once
#include <vector>

#include "Menus/ExitLayer.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace jb {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}

// The 28 levels on four pages of seven (one chapter a page, with its own background, title,
// button, name font and music). Pages scroll by dragging or by the arrows; locked levels are
// grey, played ones show their stars and the others their score goal. The first press on a
// level selects it (marker, a rotating frame of dots and the level's name move there), the
// second starts it through the level's loading screen.
class LevelSelectLayer : public jb::Layer, public ExitOpener {
public:
    static constexpr int kPageCount = 4;
    static constexpr int kLevelsPerPage = 7;
    static constexpr int kTagRight = 600;
    static constexpr int kTagLeft = 601;
    static constexpr int kTagExit = 603;
    static constexpr int kTagFirstLevel = 604;
    static constexpr int kTouchPriority = -129;
    static constexpr float kPageWidth = 800;       // reference units, times gScaleX
    static constexpr float kPageMoveTime = 0.2f;
    static constexpr float kSnapDistance = 250;    // reference units, times gScaleX
    static constexpr float kDragStep = 10;         // design points
    static constexpr float kRecoveryInterval = 0.5f;
    static constexpr float kFrameTick = 1.f / 45;
    static constexpr int kFramePathLength = 160;
    static constexpr int kFrameDots = 20;          // a chain; there are two

    // Page and slot of a level; the level of a page's slot.
    static int pageOfLevel(int level) { return level / kLevelsPerPage; }
    static int slotOfLevel(int level) { return level % kLevelsPerPage; }
    // The reference-frame point of a slot on its page.
    static jb::Vec2 levelPoint(int slot);
    // Point k of the frame around a level button, relative to the frame's centre (reference
    // frame).
    static jb::Vec2 framePoint(int k);
    // The page a drag that left the content at x (design points) ends on, from page.
    static int pageAfterDrag(float contentX, int page);

    static LevelSelectLayer* create();
    // A new scene holding a new level select.
    static jb::Scene* scene();

    bool init() override;
    bool onTouchBegan(jb::Touch* touch) override;
    void onTouchMoved(jb::Touch* touch) override;
    void onTouchEnded(jb::Touch* touch) override;
    void onTouchCancelled(jb::Touch* touch) override;
    void keyBackClicked() override;
    void backFromExit() override;

    void setCurPage(int page);
    int getCurPage() const { return m_curPage; }
    void setUnlockLevel(int level) { m_unlockLevel = level; }
    int getUnlockLevel() const { return m_unlockLevel; }
    void setCurLevel();
    void initPoint();
    void setallTouchEnabled(bool enabled);

    // Buttons.
    void pageRight(jb::Ref* sender);
    void pageLeft(jb::Ref* sender);
    void selectLevel(jb::Ref* sender);
    void exitCall(jb::Ref* sender);

    jb::Node* getScrollContent() const { return m_content; }
    jb::Node* getBackgroundStrip() const { return m_strip; }
    jb::Menu* getControlMenu() const { return m_controlMenu; }
    jb::Menu* getPageMenu(int page) const { return m_pageMenus[page]; }
    // The button of a level (0..27), or null.
    jb::MenuItemSprite* getLevelButton(int level) const;
    jb::Sprite* getMarker() const { return m_marker; }
    jb::Node* getFrame() const { return m_frame; }
    // The level's name; null only without its font.
    jb::LabelBMFont* getNameLabel() const { return m_nameLabel; }
    jb::Sprite* getPageDot() const { return m_pageDot; }
    int getFrameOffset() const { return m_frameOffset; }
    bool isSwiping() const { return m_swiping; }
    bool isStarting() const { return m_starting; }
    // The level the screen shows as selected (the profile's, kept inside the tables).
    int getShownLevel() const { return m_curLevel; }

private:
    void initPageUI(int page);
    void initCur();
    void moveFrame(float dt);
    void recoverTouch(float dt);
    void turnPage(int direction);
    void startLevel(int level);
    jb::Vec2 levelPosition(int level) const;
    void showName(int fontPage);
    void showNameLabel(bool shown);

    int m_curPage = 0;
    int m_unlockLevel = 0;
    int m_curLevel = 0;
    int m_frameOffset = 0;
    bool m_swiping = false;
    bool m_starting = false;
    bool m_nameShown = true;
    jb::Vec2 m_lastTouch;
    jb::Vec2 m_touchStart;
    jb::Node* m_content = nullptr;          // child
    jb::Node* m_strip = nullptr;            // child
    jb::Menu* m_controlMenu = nullptr;      // child
    jb::Menu* m_pageMenus[kPageCount] = {};
    jb::Sprite* m_marker = nullptr;
    jb::Node* m_frame = nullptr;
    std::vector<jb::Sprite*> m_dots;        // children of the frame's batch
    jb::LabelBMFont* m_nameLabel = nullptr;
    jb::Sprite* m_pageDot = nullptr;
};
