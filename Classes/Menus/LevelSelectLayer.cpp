/*
 * Shows the levels on pages of seven, turned by swipe or arrow, and starts the current level when
 * it is pressed. Two nodes carry the pages: m_content holds the buttons, marker and frame and
 * follows the finger, while m_strip holds the backdrops and the level name and moves only when the
 * page changes. The profile keeps the current level; m_curLevel mirrors it for drawing. Two flags
 * guard the handlers: m_swiping drops the press that ends a drag, and m_starting blocks input once
 * the screen is being left.
 */
#include "Menus/LevelSelectLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Fight/LoadingLayer.h"
#include "GameData/GameConfigData.h"
#include "Menus/MainMenu.h"
#include "Menus/ShopSupport.h"
#include "Platform/HttpClientNode.h"
#include "StartLoading.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "input/Touch.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Transition.h"

namespace {

constexpr int kEventEntry = 6;
constexpr float kLevelFadeTime = 0.2f;
// Tags the slide of m_content, so that a new drag, a release or an arrow can stop the one still
// running. The strip's moves carry no tag: each is a relative move of one whole page, and cutting
// it short would leave the backdrop between pages.
constexpr int kMoveAction = 31;
const jb::Color3B kPressedTint(80, 80, 80);
const jb::Color3B kDisabledTint(120, 120, 120);
const jb::Color3B kLockedTint(80, 80, 80);
// A locked level's goal score stays light on its dark grey button, so it can be read.
const jb::Color3B kLockedGoalTint(200, 200, 200);
// The selected level's marker breathes, so that the selection is plain (a level starts only on
// its second press).
constexpr float kMarkerPulse = 0.45f;
constexpr float kMarkerPulseScale = 1.1f;

// Points are in the reference frame and go through screen::ref() before use. The array sizes come
// from the class constants; raising a constant without adding points would leave the new entries
// at (0, 0).
const jb::Vec2 kPagePoints[LevelSelectLayer::kPageCount] = {{351, 120}, {384, 120}, {417, 120}, {450, 120}};
const jb::Vec2 kLevelPoints[LevelSelectLayer::kLevelsPerPage] = {{160, 340}, {320, 340}, {480, 340}, {640, 340},
                                                                 {240, 200}, {400, 200}, {560, 200}};
const jb::Vec2 kStarOffsets[3] = {{-50, -50}, {0, -60}, {50, -50}};

// The frame path: eight runs of points, each from its start by its step.
struct FrameRun {
    int first;
    jb::Vec2 start, step;
};
// The runs must stay sorted by first, and each must end one step before the next start. Run 0 ends
// with k = 5 at (-54, 66), and one more step is (-51, 69), the start of run 6. The last run gets
// back to (-69, 51) at k = 160, which closes the path.
const FrameRun kFrameRuns[8] = {
    {0, {-69, 51}, {3, 3}},    {6, {-51, 69}, {3, 0}},     {40, {51, 69}, {3, -3}},    {46, {69, 51}, {0, -3}},
    {80, {69, -51}, {-3, -3}}, {86, {51, -69}, {-3, 0}},   {120, {-51, -69}, {-3, 3}}, {126, {-69, -51}, {0, 3}},
};

float pageWidth() { return LevelSelectLayer::kPageWidth * gScaleX; }

// Keeps a number from the profile within 0 to kLevelCount - 1, so that the page and slot worked
// out from it stay inside the tables.
int clampLevel(int level) { return std::clamp(level, 0, GameConfigData::kLevelCount - 1); }

// A label in the font, placed on parent; without the font (logged by the label) nothing is shown.
jb::LabelBMFont* label(const std::string& text, const std::string& font, jb::Node* parent, const jb::Vec2& at,
                       float scale, int z) {
    jb::LabelBMFont* made = jb::LabelBMFont::create(text, font);
    if (!made) return nullptr;
    made->setScale(scale);
    made->setPosition(at);
    parent->addChild(made, z);
    return made;
}

}  // namespace

// The assert stops a debug build on a bad slot; where asserts are compiled out, the clamp gives
// the nearest valid slot instead of reading outside the table.
jb::Vec2 LevelSelectLayer::levelPoint(int slot) {
    assert(slot >= 0 && slot < kLevelsPerPage && "a page has seven slots");
    return kLevelPoints[std::clamp(slot, 0, kLevelsPerPage - 1)];
}

// Takes any k, also a negative one: the double modulo maps -1 to the last point of the path. The
// loop keeps the last run that starts at or before k, so k = 42 picks the run from 40 with n = 2
// and gives (57, 63).
jb::Vec2 LevelSelectLayer::framePoint(int k) {
    k = ((k % kFramePathLength) + kFramePathLength) % kFramePathLength;
    const FrameRun* run = &kFrameRuns[0];
    for (const FrameRun& candidate : kFrameRuns) {
        if (candidate.first <= k) run = &candidate;
    }
    const float n = float(k - run->first);
    return run->start + run->step * n;
}

// d is how far the content lies from the page's rest position, positive when dragged right,
// towards the previous page. With pages 800 wide, page 1 rests at -800; content at -600 gives d =
// 200 and, if that reaches the snap distance, page 0. A drag turns one page at most, and content
// pulled beyond the first or last page goes back to the page it came from.
int LevelSelectLayer::pageAfterDrag(float contentX, int page) {
    const float d = contentX + pageWidth() * float(page);
    if (contentX > 0 || contentX < -(kPageCount - 1) * pageWidth() || std::fabs(d) < kSnapDistance * gScaleX)
        return page;
    return std::clamp(d > 0 ? page - 1 : page + 1, 0, kPageCount - 1);
}

LevelSelectLayer* LevelSelectLayer::create() { return jb::createAutoreleased<LevelSelectLayer>(); }

// Returns null when the layer's init fails, so the caller has to test the result before running
// the scene.
jb::Scene* LevelSelectLayer::scene() {
    jb::Scene* scene = jb::Scene::create();
    LevelSelectLayer* layer = create();
    if (!scene || !layer) {
        jb::log("LevelSelectLayer: the level select could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

// The order matters: the page and the unlocked level must be known before initPageUI() places and
// locks the buttons, and m_content and m_strip must exist before the pages and initCur() add
// children to them.
bool LevelSelectLayer::init() {
    if (!Layer::init()) return false;
    takeTouchesOneByOne(kTouchPriority, false);
    setKeypadEnabled(true);

    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->initData();
    const jb::Size win = jb::Director::getInstance()->getWinSize();

    m_controlMenu = screen::emptyMenu();
    addChild(m_controlMenu, -1);
    jb::MenuItemSprite* right = screen::button("levelSelect/arrow.png", [this](jb::Ref* s) { pageRight(s); });
    right->setPosition(win.width - right->getContentSize().width / 2, win.height / 2);
    m_controlMenu->addChild(right, 0, kTagRight);
    // The left arrow is the right one's picture mirrored. Both the normal and the pressed sprite
    // need the flip, or the arrow would turn round while held down.
    jb::Sprite* leftNormal = screen::sprite("levelSelect/arrow.png");
    leftNormal->setFlipX(true);
    jb::Sprite* leftPressed = screen::tinted("levelSelect/arrow.png", kPressedTint);
    leftPressed->setFlipX(true);
    jb::MenuItemSprite* left =
        jb::MenuItemSprite::create(leftNormal, leftPressed, [this](jb::Ref* s) { pageLeft(s); });
    left->setPosition(left->getContentSize().width / 2, win.height / 2);
    m_controlMenu->addChild(left, 0, kTagLeft);
    jb::MenuItemSprite* exitButton = screen::button("main/layerExit.png", [this](jb::Ref* s) { exitCall(s); });
    const jb::Size exitSize = exitButton->getContentSize();
    exitButton->setPosition(win.width - exitSize.width / 2, exitSize.height / 2);
    m_controlMenu->addChild(exitButton, 0, kTagExit);

    m_pageDot = screen::sprite("levelSelect/pagePointB.png");
    addChild(m_pageDot, -1);
    for (const jb::Vec2& point : kPagePoints) {
        jb::Sprite* dot = screen::sprite("levelSelect/pagePointW.png");
        dot->setPosition(screen::ref(point.x, point.y));
        addChild(dot, -9);
    }

    // A save edited by hand may hold any numbers: the screen shows them inside the tables.
    m_curLevel = clampLevel(profile->getCurLevel());
    if (m_curLevel != profile->getCurLevel()) {
        jb::log("LevelSelectLayer: current level %d is outside the levels; %d is shown", profile->getCurLevel(),
                m_curLevel);
        // Stored back because selectLevel() compares a press with the profile's level, not with
        // m_curLevel. Otherwise the first press on the marked level would select it again instead
        // of starting it.
        profile->setCurLevel(m_curLevel);
    }
    setCurPage(pageOfLevel(m_curLevel));
    setUnlockLevel(clampLevel(profile->getMaxUnLockLevel()));

    m_content = jb::Node::create();
    // Page p rests at -p page widths. Both nodes start there without an action, so the screen
    // opens on the current level's page.
    m_content->setPosition(-pageWidth() * float(m_curPage), 0);
    addChild(m_content, 0);
    m_strip = jb::Node::create();
    m_strip->setPosition(-pageWidth() * float(m_curPage), 0);
    addChild(m_strip, -10);
    for (int page = 0; page < kPageCount; ++page) initPageUI(page);
    initCur();
    initPoint();
    schedule([this](float dt) { moveFrame(dt); }, "moveFrame", kFrameTick);
    return true;
}

// ------------------------------------------------------------------------------- the pages

void LevelSelectLayer::initPageUI(int page) {
    // Each page is built in two halves at the same offset: the backdrop and tip go on m_strip, and
    // the title, buttons, goals and stars on m_content. All pages exist from the start, and
    // turning a page only moves the two nodes.
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    const jb::Vec2 pageOrigin(pageWidth() * float(page), 0);
    const jb::Vec2 centre = screen::centre();

    jb::Node* back = jb::Node::create();
    back->setPosition(pageOrigin);
    m_strip->addChild(back);
    jb::Sprite* backdrop = screen::sprite(screen::numbered("levelSelect/levelSelectLayer_%d.jpg", page));
    backdrop->setPosition(centre);
    back->addChild(backdrop, -1);
    jb::Sprite* tip = screen::sprite(screen::numbered("levelSelect/tipShow%d.png", page));
    tip->setPosition(centre.x, tip->getContentSize().height / 2 - 10);
    back->addChild(tip, 0);

    jb::Node* front = jb::Node::create();
    front->setPosition(pageOrigin);
    m_content->addChild(front);
    jb::Sprite* title = screen::sprite(screen::numbered("levelSelect/title%d.png", page));
    title->setPosition(screen::ref(400, 440));
    front->addChild(title, 10);
    jb::Menu* menu = screen::emptyMenu();
    front->addChild(menu, 8);
    m_pageMenus[page] = menu;

    const std::string buttonPicture = screen::numbered("levelSelect/page%d.png", page);
    for (int slot = 0; slot < kLevelsPerPage; ++slot) {
        // Levels count on through the pages, while the number shown starts again at 1 on each:
        // page 2, slot 3 is level 17 and shows 4. The button's tag carries the level to
        // selectLevel().
        const int level = page * kLevelsPerPage + slot;
        const jb::Vec2 point = screen::ref(levelPoint(slot).x, levelPoint(slot).y);
        // The unlocked level itself is still open; only those after it are locked.
        const bool locked = level > m_unlockLevel;

        jb::LabelBMFont* number =
            label(std::to_string(slot + 1), "fonts/coinfont.fnt", front, point + screen::ref(0, 10), 0.6f * gScaleX, 15);

        jb::MenuItemSprite* button =
            screen::buttonWithDisabled(buttonPicture, [this](jb::Ref* s) { selectLevel(s); }, kDisabledTint);
        button->setPosition(point);
        menu->addChild(button, 4, kTagFirstLevel + level);

        // The clamp keeps an odd saved value from asking for more than three stars. An open level
        // without stars shows its goal score, as a locked one does, and skips the star row.
        const int stars = std::clamp(profile->getStarById(level), 0, 3);
        if (locked || stars == 0) {
            // Its number above it with the levels' numbers (z 15), after every goal picture: the
            // pictures share one page and the numbers one font, two draw calls for the page.
            jb::Sprite* goal = screen::sprite("levelSelect/goal.png");
            goal->setPosition(point + screen::ref(-25, -35));
            front->addChild(goal, 14);
            jb::LabelBMFont* goalLabel = label(std::to_string(std::max(0, profile->getGoalById(level))),
                                               "fonts/coinfont.fnt", front,
                                               goal->getPosition() + jb::Vec2(45 * gScaleX, 0),
                                               shop::coinFontScale(0.15f), 15);
            if (locked) {
                button->setEnabled(false);
                goal->setColor(kLockedTint);
                if (number) number->setColor(kLockedTint);
                if (goalLabel) goalLabel->setColor(kLockedGoalTint);
            }
            continue;
        }
        // The empty star is drawn in all three places and the full one over it for the first ones
        // earned: with 2 stars, k = 0 and 1 are covered and k = 2 stays empty.
        for (int k = 0; k < 3; ++k) {
            const jb::Vec2 starAt = point + screen::ref(kStarOffsets[k].x, kStarOffsets[k].y);
            jb::Sprite* empty = screen::sprite(screen::numbered("end/star%d_0.png", k));
            empty->setScale(0.5f);
            empty->setPosition(starAt);
            front->addChild(empty, 8);
            if (k >= stars) continue;
            jb::Sprite* full = screen::sprite(screen::numbered("end/star%d_1.png", k));
            full->setScale(0.5f);
            full->setPosition(starAt);
            front->addChild(full, 10);
        }
    }
}

// Finds the button by the tag set in initPageUI(). The result is null for a level outside the
// range or a page whose menu isn't built, so test it before use.
jb::MenuItemSprite* LevelSelectLayer::getLevelButton(int level) const {
    if (level < 0 || level >= GameConfigData::kLevelCount) return nullptr;
    jb::Menu* menu = m_pageMenus[pageOfLevel(level)];
    return menu ? dynamic_cast<jb::MenuItemSprite*>(menu->getChildByTag(kTagFirstLevel + level)) : nullptr;
}

// The result is in the coordinates of m_content, not of the screen, so what is placed there
// scrolls with the buttons. At scale 1, level 9 is page 1, slot 2: one page width + 480 across and
// 340 up.
jb::Vec2 LevelSelectLayer::levelPosition(int level) const {
    const int page = pageOfLevel(level);
    const jb::Vec2 point = levelPoint(slotOfLevel(level));
    return jb::Vec2(pageWidth() * float(page), 0) + screen::ref(point.x, point.y);
}

// The current level's name in the font of the page given; a new label, since the font changes.
void LevelSelectLayer::showName(int fontPage) {
    if (m_nameLabel) m_nameLabel->removeFromParentAndCleanup(true);
    const std::string name =
        ToolsFun::sharedTools()->getLanguageValue(static_cast<SK::StringKey>(SK::LEVEL0 + m_curLevel));
    const int page = pageOfLevel(m_curLevel);
    // The label goes on the strip at the level's own page, so it stays with that backdrop during a
    // drag. The font may belong to another page: fontPage chooses only the lettering.
    m_nameLabel = label(name, screen::numbered("fonts/page%d.fnt", fontPage), m_strip,
                        jb::Vec2(pageWidth() * float(page), 0) + screen::ref(400, page == 2 ? 25 : 35), gScaleX, 10);
    if (!m_nameLabel) return;
    m_nameLabel->setAliasTexParameters();
    // A new label takes over the present state, so one made while the name is hidden does not
    // appear.
    m_nameLabel->setVisible(m_nameShown);
}

void LevelSelectLayer::initCur() {
    m_marker = screen::sprite("levelSelect/bkg.png");
    m_marker->setPosition(levelPosition(m_curLevel));
    m_content->addChild(m_marker, -5);
    m_marker->runAction(jb::RepeatForever::create(jb::Sequence::create(
        jb::ScaleTo::create(kMarkerPulse, kMarkerPulseScale), jb::ScaleTo::create(kMarkerPulse, 1.0f))));

    showName(pageOfLevel(m_curLevel));

    m_frame = jb::Node::create();
    m_frame->setPosition(m_marker->getPosition());
    m_content->addChild(m_frame, -3);
    jb::SpriteBatchNode* batch = jb::SpriteBatchNode::create("levelSelect/select.png", 29);
    // Without the batch m_dots stays empty and moveFrame() has nothing to place; the marker still
    // shows the selection.
    if (!batch) {
        jb::log("LevelSelectLayer: no frame dots");
        return;
    }
    batch->setPosition(0, 0);
    m_frame->addChild(batch);
    m_dots.reserve(2 * kFrameDots);
    for (int chain = 0; chain < 2; ++chain) {
        for (int j = 0; j < kFrameDots; ++j) {
            jb::Sprite* dot = jb::Sprite::createWithTexture(batch->getTexture());
            // Opacity rises along the chain from 0, and a higher j is further along the path, so
            // the brightest dot leads and the tail fades out. 12 * j has to fit in a byte, which
            // limits a chain to 22 dots.
            dot->setOpacity(static_cast<uint8_t>(12 * j));
            batch->addChild(dot);
            m_dots.push_back(dot);
        }
    }
    // A dt of 0 places the dots without moving them on, so they don't sit at the origin until the
    // first tick.
    moveFrame(0);
}

// Moves the offset two points per tick, whatever the length of dt. The second chain runs half a
// path ahead, which is the opposite side of the frame: point 0 is (-69, 51) and point 80 is (69,
// -51).
void LevelSelectLayer::moveFrame(float dt) {
    if (dt > 0) m_frameOffset = (m_frameOffset + 2) % kFramePathLength;
    for (size_t i = 0; i < m_dots.size(); ++i) {
        const int j = int(i) % kFrameDots;
        const int chainShift = i < size_t(kFrameDots) ? 0 : kFramePathLength / 2;
        const jb::Vec2 point = framePoint(m_frameOffset + j + chainShift);
        m_dots[i]->setPosition(screen::ref(point.x, point.y));
    }
}

// Takes the level from the profile, so the caller must store it there first. The dots are placed
// relative to m_frame, and moving that node takes them all along.
void LevelSelectLayer::setCurLevel() {
    m_curLevel = clampLevel(GameConfigData::sharedGameConfigData()->getCurLevel());
    m_marker->setPosition(levelPosition(m_curLevel));
    showName(m_curPage);
    m_frame->setPosition(m_marker->getPosition());
}

// Changes the page index and its music only. The caller moves m_content and m_strip and then calls
// initPoint() for the page dot.
void LevelSelectLayer::setCurPage(int page) {
    m_curPage = std::clamp(page, 0, kPageCount - 1);
    jb::AudioEngine::instance().pauseBackgroundMusic();
    ToolsFun::sharedTools()->playBkgMusic(static_cast<BKG_MUSIC>(BKG_MUSIC1 + m_curPage), true);
}

void LevelSelectLayer::initPoint() {
    m_pageDot->setPosition(screen::ref(kPagePoints[m_curPage].x, kPagePoints[m_curPage].y));
}

// Covers dragging and the arrow and exit buttons. The level buttons sit in the page menus and are
// not affected, which is why startLevel() disables those itself.
void LevelSelectLayer::setallTouchEnabled(bool enabled) {
    setTouchEnabled(enabled);
    m_controlMenu->setEnabled(enabled);
}

// ------------------------------------------------------------------------------- dragging

bool LevelSelectLayer::onTouchBegan(jb::Touch* touch) {
    // m_lastTouch moves on with the drag, while m_touchStart stays put, so that the release can
    // measure the whole distance.
    m_lastTouch = touch->getLocation();
    m_touchStart = m_lastTouch;
    return true;
}

void LevelSelectLayer::onTouchMoved(jb::Touch* touch) {
    const jb::Vec2 now = touch->getLocation();
    const float dx = now.x - m_lastTouch.x;
    // A small move returns without updating m_lastTouch, so slow movement adds up: two moves of
    // 0.6 of a step are applied together as 1.2 steps.
    if (std::fabs(dx) < kDragStep) return;
    // A slide still running would go on setting the position against the finger.
    m_content->stopActionByTag(kMoveAction);
    m_content->setPositionX(m_content->getPositionX() + dx);
    m_lastTouch = now;
}

void LevelSelectLayer::onTouchEnded(jb::Touch* touch) {
    const float x = m_content->getPositionX();
    const int page = pageAfterDrag(x, m_curPage);
    if (page != m_curPage) {
        const int direction = page > m_curPage ? 1 : -1;
        setCurPage(page);
        // The strip did not follow the finger, so it has a full page to go; the content below
        // covers only what the drag left over.
        m_strip->runAction(jb::MoveBy::create(kPageMoveTime, jb::Vec2(-pageWidth() * float(direction), 0)));
        initPoint();
    }
    const float target = -pageWidth() * float(m_curPage);
    // The time shrinks with the distance left, which keeps the speed even: half a page takes half
    // of kPageMoveTime.
    jb::Action* move = jb::MoveTo::create(kPageMoveTime * std::fabs(target - x) / pageWidth(), jb::Vec2(target, 0));
    move->setTag(kMoveAction);
    m_content->stopActionByTag(kMoveAction);
    m_content->runAction(move);
    // Set from the net distance between press and release, so a drag that returns to its start
    // counts as a tap. The value stays until the next release, and the button handlers read it.
    m_swiping = std::fabs(touch->getLocation().x - m_touchStart.x) > kDragStep;
}

void LevelSelectLayer::onTouchCancelled(jb::Touch* touch) { onTouchEnded(touch); }

// ----------------------------------------------------------------------------- the buttons

void LevelSelectLayer::pageRight(jb::Ref*) { turnPage(1); }
void LevelSelectLayer::pageLeft(jb::Ref*) { turnPage(-1); }

void LevelSelectLayer::turnPage(int direction) {
    if (m_swiping) return;
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    const int page = m_curPage + direction;
    if (page < 0 || page >= kPageCount) return;
    // The timer of an earlier turn could fire in the middle of this slide and give touches back
    // too soon, so it is dropped and started anew below.
    unschedule("recoverTouch");
    setallTouchEnabled(false);
    const jb::Vec2 by(-pageWidth() * float(direction), 0);
    // A drag's snap still running would end elsewhere: the arrow moves from the page's rest.
    m_content->stopActionByTag(kMoveAction);
    m_content->setPositionX(-pageWidth() * float(m_curPage));
    jb::Action* move = jb::MoveBy::create(kPageMoveTime, by);
    move->setTag(kMoveAction);
    m_content->runAction(move);
    m_strip->runAction(jb::MoveBy::create(kPageMoveTime, by));
    schedule([this](float dt) { recoverTouch(dt); }, "recoverTouch", kRecoveryInterval);
    setCurPage(page);
    initPoint();
}

// Keeps repeating but acts only while touches are off. The m_starting test stops it from waking
// the screen again when a level is being started.
void LevelSelectLayer::recoverTouch(float) {
    if (!isTouchEnabled() && !m_starting) setallTouchEnabled(true);
}

void LevelSelectLayer::selectLevel(jb::Ref* sender) {
    auto* item = dynamic_cast<jb::MenuItem*>(sender);
    if (m_swiping || m_starting || !item) return;
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    const int level = item->getTag() - kTagFirstLevel;
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // The level that is current when the screen opens starts on its first press; another one is
    // selected first. Locked levels don't get here, since their buttons are disabled.
    if (level == profile->getCurLevel()) {
        startLevel(level);
        return;
    }
    profile->setCurLevel(level);
    setCurLevel();
}

void LevelSelectLayer::startLevel(int level) {
    // Set before anything else, so that further presses, the Back key and recoverTouch() find the
    // screen already leaving.
    m_starting = true;
    setallTouchEnabled(false);
    for (jb::Menu* menu : m_pageMenus) menu->setEnabled(false);
    StartLoading::releaseFiles();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // Raised before it is read, so the count sent with the event includes this entry.
    profile->addLevelEnter(level);
    HttpClientNode::sharedHttpClient()->eventSend(kEventEntry, level,
                                                  "count_" + std::to_string(profile->getLevelEnter(level)), "");
    jb::AudioEngine::instance().pauseBackgroundMusic();
    jb::Scene* loading = LoadingLayer::scene();
    if (!loading) {
        jb::log("LevelSelectLayer: the level's loading screen could not be built");
        return;
    }
    jb::Director::getInstance()->replaceScene(jb::TransitionFade::create(kLevelFadeTime, loading));
}

void LevelSelectLayer::exitCall(jb::Ref*) {
    if (m_swiping || m_starting) return;
    m_starting = true;
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    jb::Scene* menu = MainMenu::scene();
    jb::AudioEngine::instance().stopBackgroundMusic();
    if (!menu) return;
    // Keeps this layer alive to the end of the frame: its own button is what called.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    jb::Director::getInstance()->replaceScene(menu);
}

// The key and the name are switched off only after the dialog has opened, because backFromExit()
// is what restores both.
void LevelSelectLayer::keyBackClicked() {
    if (m_starting || !isKeypadEnabled()) return;
    if (!ExitLayer::openOver(this, ExitLayer::kOriginLevelSelect)) return;
    setKeypadEnabled(false);
    showNameLabel(false);
}

void LevelSelectLayer::backFromExit() {
    showNameLabel(true);
    setKeypadEnabled(true);
}

// The state is kept as well as applied, since showName() replaces the label and needs it for the
// new one.
void LevelSelectLayer::showNameLabel(bool shown) {
    m_nameShown = shown;
    if (m_nameLabel) m_nameLabel->setVisible(shown);
}
