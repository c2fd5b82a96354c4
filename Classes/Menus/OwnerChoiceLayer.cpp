/*
 * Assembles the screen shared by heroes and weapons and controls when its buttons work. Derived
 * classes supply the strip of cards and the upgrade dialog through createView and createDialog. An
 * arrow press turns the menu off, pages the strip and starts a timer that turns the menu on again,
 * while an open dialog keeps it off until backFromUp.
 */
#include "Menus/OwnerChoiceLayer.h"

#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Menus/ChargeLayer.h"
#include "Menus/OwnerStyle.h"
#include "Menus/OwnerUpLayer.h"
#include "Menus/OwnerViewLayer.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

const char* const kRecoveryKey = "recoverButtons";
constexpr int kReelZ = 3;   // the strip's layer is at 2

// One picture serves both directions: the left arrow is the mirrored one, in its normal and
// pressed states alike.
jb::MenuItemSprite* arrow(bool flipped, jb::MenuItem::Callback callback) {
    jb::Sprite* normal = screen::sprite("levelSelect/arrow.png");
    jb::Sprite* pressed = screen::tinted("levelSelect/arrow.png", jb::Color3B(80, 80, 80));
    normal->setFlipX(flipped);
    pressed->setFlipX(flipped);
    return jb::MenuItemSprite::create(normal, pressed, std::move(callback));
}

}  // namespace

bool OwnerChoiceLayer::init(const OwnerStyle& style) {
    if (!Layer::init()) return false;
    // Only the address is kept, so the style has to outlive the screen.
    m_style = &style;
    // The records the screen reads are built by the main menu; opened on its own it builds them.
    GameConfigData::sharedGameConfigData()->initData();
    DataInitial::initialDataSource();

    m_charge = ChargeLayer::create();
    if (!m_charge) return false;
    m_charge->setPosition(0, 0);
    addChild(m_charge, 100);
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);

    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    jb::Sprite* map = screen::sprite("fight/map2.jpg");
    map->setPosition(scene.width / 2, scene.height / 2);
    addChild(map, -20);
    for (float x : {87.0f, 718.0f}) {
        jb::Sprite* reel = screen::sprite("hero/reel.png");
        reel->setPosition(screen::ref(x, 208));
        // Over the strip: the cards slide under the rolled ends, and the strip's dim backdrop
        // (clipped to its window) does not cut across them.
        addChild(reel, kReelZ);
    }

    m_menu = screen::emptyMenu();
    // From back to front: backdrop -20, strip 2, reels 3, buttons 4, dialog 13, currency bar 100.
    addChild(m_menu, kReelZ + 1);   // the arrows lie over the reels
    m_right = arrow(false, [this](jb::Ref* sender) { pageRight(sender); });
    m_right->setPosition(scene.width - m_right->getContentSize().width / 2, scene.height / 2);
    m_menu->addChild(m_right);
    m_left = arrow(true, [this](jb::Ref* sender) { pageLeft(sender); });
    m_left->setPosition(m_left->getContentSize().width / 2, scene.height / 2);
    m_menu->addChild(m_left);
    m_exit = screen::button("main/layerExit.png", [this](jb::Ref*) {
        ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
        exitScreen();
    });
    m_exit->setPosition(shop::bottomRight(m_exit));
    m_exit->setTag(kExitTag);
    m_menu->addChild(m_exit);

    // Created last, when the style, the menu and the currency bar are already in place for the
    // strip to use.
    m_view = createView();
    if (!m_view) return false;
    addChild(m_view, 2);
    return true;
}

void OwnerChoiceLayer::toUpLevel() {
    m_menu->setEnabled(false);
    if (m_dialog) return;
    m_dialog = createDialog();
    if (!m_dialog) {
        // A dialog that could not be made is handled like a closed one, so the menu and the strip
        // work again.
        backFromUp();
        return;
    }
    m_dialog->setPosition(0, 0);
    addChild(m_dialog, kDialogZ);
}

void OwnerChoiceLayer::backFromUp() {
    // Only forgets the dialog; it is not removed from the layer here. With the pointer cleared,
    // recoverButtons may enable the menu again.
    m_dialog = nullptr;
    m_menu->setEnabled(true);
    m_view->backFromUp();
}

void OwnerChoiceLayer::setButtonTouchEnabled(bool enabled) { m_menu->setEnabled(enabled); }

void OwnerChoiceLayer::exitScreen() {
    GameConfigData::sharedGameConfigData()->writeData();
    // Removal can release this layer, so the code after it must not touch any member.
    removeFromParent();
    shop::openMainMenu();
}

void OwnerChoiceLayer::arrowPressed() {
    // Drops the timer of the previous press. Otherwise one of its ticks could turn the buttons on
    // early, before the full 0.3 s of this press.
    unschedule(kRecoveryKey);
    m_menu->setEnabled(false);
}

void OwnerChoiceLayer::pageLeft(jb::Ref*) {
    arrowPressed();
    m_view->doLeft();
    schedule([this](float dt) { recoverButtons(dt); }, kRecoveryKey, kRecoveryInterval);
}

void OwnerChoiceLayer::pageRight(jb::Ref*) {
    arrowPressed();
    m_view->doRight();
    schedule([this](float dt) { recoverButtons(dt); }, kRecoveryKey, kRecoveryInterval);
}

// The timer goes on ticking after the first recovery, so once an arrow has been used, a menu
// turned off through setButtonTouchEnabled also comes back at the next tick unless a dialog is
// open.
void OwnerChoiceLayer::recoverButtons(float) {
    // The dialog keeps the screen's buttons off while it is open.
    if (!m_dialog && !m_menu->isEnabled()) m_menu->setEnabled(true);
}
