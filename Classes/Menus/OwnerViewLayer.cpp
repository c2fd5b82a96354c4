/*
 * Builds the scrolling strip of cards and handles selecting, unlocking and opening the upgrade
 * dialog. The cards and the button menu are children of one strip node, so moving that node
 * scrolls them together, by drag through m_scroll or by the arrow methods. Cards, buttons,
 * highlights and marks sit in parallel vectors indexed by owner number. A press reaches
 * selectOwner, which branches on the owner's level, where 0 means locked. While the upgrade dialog
 * is open the strip takes no input, until backFromUp restores it and refreshes the level shown.
 */
#include "Menus/OwnerViewLayer.h"

#include <string>

#include "GameData/GameConfigData.h"
#include "Menus/OwnerChoiceLayer.h"
#include "Menus/OwnerStyle.h"
#include "Menus/ShopRules.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "input/Touch.h"
#include "render/Renderer.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

constexpr float kArrowTime = 0.2f;
// The first card and the first card's button (reference frame).
constexpr float kCardX = 229, kCardY = 240;
constexpr float kButtonX = 228, kButtonY = 60;
const jb::Color3B kButtonPressedTint(100, 100, 100);
const jb::Color3B kBoughtPressedTint(80, 80, 80);

jb::Sprite* addPicture(jb::Node* parent, const std::string& file, float x, float y, int z, int tag = -1) {
    jb::Sprite* picture = screen::sprite(file);
    picture->setPosition(screen::ref(x, y));
    parent->addChild(picture, z, tag);
    return picture;
}

// Returns null when the font can't be loaded, so callers check before they adjust the label.
jb::LabelBMFont* addNumber(jb::Node* parent, int value, float x, float y, int z, int tag) {
    jb::LabelBMFont* label = jb::LabelBMFont::create(std::to_string(value), "fonts/coinfont.fnt");
    if (!label) return nullptr;
    label->setScale(shop::coinFontScale(0.15f));
    label->setPosition(screen::ref(x, y));
    parent->addChild(label, z, tag);
    return label;
}

}  // namespace

// Limits both the drawing and the scroll area. At scale 1 it spans x 116 to 689 and y 30 to 388;
// the 8 units taken off at the top and bottom do not scale.
jb::Rect OwnerViewLayer::clipRect() {
    return {116 * gScaleX, 22 * gScaleY + 8, 573 * gScaleX, 374 * gScaleY - 16};
}

// The strip holds m_count + 1 cards. With 8 owners this gives (356 - 1424) = -1068, or -6 pitches,
// which leaves cards 6, 7 and the empty card 8 in view.
float OwnerViewLayer::lastRestPosition() const { return (2 * kPitch - kPitch * m_count) * gScaleX; }

bool OwnerViewLayer::init(const OwnerStyle& style, OwnerChoiceLayer* owner) {
    if (!Layer::init()) return false;
    m_style = &style;
    m_owner = owner;
    // Needed before the loops below and before lastRestPosition, which computes from it.
    m_count = shop::ownerCount(style.kind);

    takeTouchesOneByOne(kTouchPriority, false);
    // Drawn only inside the window; card buttons outside it take no touch.
    setClipRect(clipRect());

    jb::Sprite* backdrop = addPicture(this, "up/bkgPoint.png", 400, 230, -1111);
    const jb::Size size = backdrop->getContentSize();
    const float width = style.backdropScaled ? 1057 * gScaleX : 1057;
    const float height = style.backdropScaled ? 598 * gScaleY : 598;
    if (size.width > 0 && size.height > 0) backdrop->setScale(width / size.width, height / size.height);

    m_strip = jb::Node::create();
    m_strip->setPosition(0, 0);
    addChild(m_strip);

    m_buttonMenu = screen::emptyMenu();
    m_buttonMenu->setPosition(screen::ref(kButtonX, kButtonY));
    m_strip->addChild(m_buttonMenu, style.buttonMenuZ);

    // Runs one past the owners to make a node for the empty card. m_cards is thus one longer than
    // the button, highlight and mark vectors, which have no entry at m_count.
    for (int i = 0; i <= m_count; ++i) {
        jb::Node* card = jb::Node::create();
        card->setPosition(screen::ref(kCardX + kPitch * i, kCardY));
        m_strip->addChild(card, style.cardZ);
        m_cards.push_back(card);
    }

    const int currentOwner = shop::current(style.kind);
    // Puts the current owner in the middle of the three visible cards: owner 3 gives 178 * -2 =
    // -356. Owners 0 and 1 are in view without a shift, and the last owner lands exactly on
    // lastRestPosition.
    if (currentOwner > 1 && currentOwner < m_count) m_strip->setPositionX(kPitch * (1 - currentOwner) * gScaleX);

    for (int i = 0; i < m_count; ++i) buildCard(i);
    buildEmptyCard();

    jb::ScrollSnap::Config scroll;
    scroll.axis = jb::ScrollSnap::Axis::X;
    scroll.pitch = kPitch * gScaleX;
    scroll.firstIndex = style.snapFirstIndex;
    scroll.lastIndex = 0;
    scroll.claimMin = -1157 * gScaleX;
    scroll.claimMax = 89 * gScaleX;
    scroll.softMin = lastRestPosition();
    scroll.softMax = 0;
    scroll.overscroll = jb::ScrollSnap::Overscroll::Slow;
    scroll.area = clipRect();
    m_scroll = jb::ScrollSnap(m_strip, scroll);

    // Needs every card built, since it sets the highlight and mark of each; until here all of them
    // are visible.
    setYellowBkg();
    if (style.buttonsByScroll) {
        // Called once by hand so that the buttons are right before the first scheduled check.
        enableButtonsByScroll(0);
        schedule(&OwnerViewLayer::enableButtonsByScroll, kScrollCheckInterval);
    }
    return true;
}

// Appends one entry to each of the highlight, mark and button vectors, so it must run once per
// owner, in rising order, for the indexes to match.
void OwnerViewLayer::buildCard(int i) {
    const OwnerStyle& style = *m_style;
    jb::Node* card = m_cards[i];
    const int level = shop::level(style.kind, i);

    addPicture(card, shop::numbered(style.cardBase, i), 0, 0, -2);
    if (style.underBoard) addPicture(card, style.underBoard, 0, 0, -5);
    m_highlights.push_back(addPicture(card, style.highlight, 0, 0, 0));
    m_marks.push_back(addPicture(card, "hero/select.png", 50, 120, 4));
    addPicture(card, shop::numbered(style.picture, i), style.pictureOffset.x, style.pictureOffset.y, 1);
    addPicture(card, shop::numbered(style.name, i), -40, 108, 2);
    const bool largeShadow = i == style.largeShadowOwner;
    // The description stands 10 units above its shadow, at -90 on the large one and -100 on the
    // small one.
    const float shadowY = largeShadow ? -100 : -110;
    addPicture(card, largeShadow ? "weapon/shadowL.png" : "weapon/shadowS.png", 0, shadowY, 2);
    addPicture(card, shop::numbered(style.introduce, i), 0, shadowY + 10, 3);
    addPicture(card, "up/lv.png", -60, 70, 2);
    // Left-aligned beside "Lv", so two digits do not run into it.
    if (jb::LabelBMFont* label = addNumber(card, level, -30, 70, 2, kLevelLabelTag)) label->setAnchorPoint(jb::Vec2(0, 0.5f));
    if (level == 0) addLock(card, i);

    const char* file = level > 0 ? "hero/selectButton.png" : "public/buttonS.png";
    jb::MenuItemSprite* button =
        screen::button(file, [this](jb::Ref* sender) { selectOwner(sender); }, kButtonPressedTint);
    // Relative to the menu, which already stands at the first button, so card 0 has offset 0.
    button->setPosition(kPitch * i * gScaleX, 0);
    // selectOwner gets the owner back from this tag: card 3 has 713, and 713 - 710 = 3.
    button->setTag(kButtonTagBase + i);
    m_buttonMenu->addChild(button, 1);
    m_buttons.push_back(button);
}

void OwnerViewLayer::addLock(jb::Node* card, int i) {
    shop::Costs costs;
    // The cost at level 0 is the price of unlocking.
    shop::costsAt(m_style->kind, i, 0, costs);
    // The price stands on the card's button, as on the wheel's packs (in the card it covered the
    // second line of the description); "BUY" moves up into the card, where the level would be.
    const float x = kButtonX - kCardX, y = kButtonY - kCardY;
    // x and y give the button's place as seen from the card, (-1, -180), so the icon lands at
    // (-41, -178). The tags let buyOwnerSuc find and remove the three lock pieces.
    addPicture(card, "public/diamond0.png", x - 40, y + 2, 15, kLockIconTag)->setScale(0.6f);
    if (jb::LabelBMFont* price = addNumber(card, costs.diamonds, x - 20, y, 15, kLockPriceTag))
        price->setAnchorPoint(jb::Vec2(0, 0.5f));
    addPicture(card, "purchase/getLabel.png", 25, 70, 15, kLockLabelTag);
}

void OwnerViewLayer::buildEmptyCard() {
    jb::Node* card = m_cards[m_count];
    addPicture(card, "hero/empty.png", 0, 0, -2);
    addPicture(card, "hero/board.png", 0, 0, -3);
    addPicture(card, "hero/emptyL.png", 0, -110, -2);
}

// Moves one card on, or sets the strip exactly on the last rest position when it is there or
// beyond. With 8 owners at scale 1, a strip at -712 moves to -890, and one at -1100 is set to
// -1068.
void OwnerViewLayer::doRight() {
    const float last = lastRestPosition();
    if (m_strip->getPositionX() <= last) {
        m_strip->setPositionX(last);
    } else {
        m_strip->runAction(jb::MoveBy::create(kArrowTime, jb::Vec2(-kPitch * gScaleX, 0)));
    }
}

void OwnerViewLayer::doLeft() {
    if (m_strip->getPositionX() >= 0) {
        m_strip->setPositionX(0);
    } else {
        m_strip->runAction(jb::MoveBy::create(kArrowTime, jb::Vec2(kPitch * gScaleX, 0)));
    }
}

// Input goes off before the parent opens the dialog, so that the cards don't react behind it. Each
// call needs a matching backFromUp, or the strip stays dead.
void OwnerViewLayer::upLevel() {
    setTouchEnabled(false);
    m_buttonMenu->setEnabled(false);
    m_owner->toUpLevel();
}

void OwnerViewLayer::backFromUp() {
    setTouchEnabled(true);
    m_buttonMenu->setEnabled(true);
    // The dialog works on the current owner, so this is the one level that can have changed there.
    updateOwner(shop::current(m_style->kind));
}

void OwnerViewLayer::updateOwner(int index) {
    if (index < 0 || index >= m_count) return;
    // The cast gives null when the card has no level label, and the update is then skipped.
    if (auto* label = dynamic_cast<jb::LabelBMFont*>(m_cards[index]->getChildByTag(kLevelLabelTag)))
        label->setString(std::to_string(shop::level(m_style->kind, index)));
}

void OwnerViewLayer::setYellowBkg() {
    const int currentOwner = shop::current(m_style->kind);
    for (int i = 0; i < m_count; ++i) {
        m_highlights[i]->setVisible(i == currentOwner);
        m_marks[i]->setVisible(i == currentOwner);
    }
}

void OwnerViewLayer::selectOwner(jb::Ref* sender) {
    // Letting go of a drag over a button must not count as a press.
    if (m_scroll.isSwipe()) return;
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    int index = static_cast<jb::Node*>(sender)->getTag() - kButtonTagBase;
    if (index < 0 || index >= m_count) index = 0;
    // Kept for buyOwnerSuc, which takes no argument and reads the owner from here.
    m_working = index;
    const OwnerKind kind = m_style->kind;

    if (shop::level(kind, index) > 0) {
        if (index == shop::current(kind)) {
            upLevel();
        } else {
            shop::setCurrent(kind, index);
            setYellowBkg();
        }
        return;
    }
    // Counted first, so that the number reported includes this press, whether or not the purchase
    // follows.
    shop::countLockedPress(kind, index);
    shop::report(m_style->lockedPressEvent, index, shop::numbered("count_%d", shop::lockedPresses(kind, index)), "");
    shop::Costs costs;
    if (!shop::costsAt(kind, index, 0, costs)) return;
    if (GameConfigData::sharedGameConfigData()->getDiamond() >= costs.diamonds) {
        buyOwnerSuc();
    } else {
        shop::tellShortage(shop::Shortage::Diamonds);
    }
}

void OwnerViewLayer::buyOwnerSuc() {
    const OwnerKind kind = m_style->kind;
    const int index = m_working;
    shop::report(m_style->unlockEvent, index, shop::numbered("count_%d", shop::lockedPresses(kind, index)), "");
    // Until the unlock succeeds the card stays as it was, with its lock and price.
    if (shop::unlock(kind, index) != shop::Outcome::Done) return;
    GameConfigData::sharedGameConfigData()->writeData();

    jb::Node* card = m_cards[index];
    card->removeChildByTag(kLockIconTag);
    card->removeChildByTag(kLockPriceTag);
    card->removeChildByTag(kLockLabelTag);
    jb::MenuItemSprite* button = m_buttons[index];
    // Just the pictures change. The button keeps its tag and callback, and the next press takes
    // the owned branch because the level is now above 0.
    button->setNormalImage(screen::sprite("hero/selectButton.png"));
    button->setSelectedImage(screen::tinted("hero/selectButton.png", kBoughtPressedTint));

    shop::setCurrent(kind, index);
    setYellowBkg();
    // A new owner goes straight to the upgrade dialog. The card's level number is brought up to
    // date on the way back, in backFromUp.
    upLevel();
}

// Enables all the buttons, then disables at most one. From a quarter pitch left of the start
// (-44.5) upwards it is button 3, and down to -222.5 it is button 4. A strip resting at -178 shows
// cards 1 to 3, so 4 is off; further left none is.
void OwnerViewLayer::enableButtonsByScroll(float) {
    const float x = m_strip->getPositionX();
    for (jb::MenuItemSprite* button : m_buttons) {
        if (!button->isEnabled()) button->setEnabled(true);
    }
    int hidden = -1;
    if (x >= -44.5f * gScaleX) {
        hidden = 3;
    } else if (x >= -222.5f * gScaleX) {
        hidden = 4;
    }
    if (hidden >= 0 && hidden < m_count) m_buttons[hidden]->setEnabled(false);
}

// The scroll helper decides whether a touch belongs to the strip. It also keeps the swipe state
// that selectOwner asks for.
bool OwnerViewLayer::onTouchBegan(jb::Touch* touch) { return m_scroll.touchBegan(touch->getLocation()); }

void OwnerViewLayer::onTouchMoved(jb::Touch* touch) { m_scroll.touchMoved(touch->getLocation()); }

void OwnerViewLayer::onTouchEnded(jb::Touch* touch) { m_scroll.touchEnded(touch->getLocation()); }
