/*
 * Builds a modal exchange dialog and carries out its two commands. The parts hang on one content
 * node in the middle of the screen, so they spin and grow together while the menu is disabled.
 * Both buttons share one callback, which tells them apart by tag and goes on to the trade or to
 * closing. The trade itself is left to shop::exchange; this layer acts on the outcome and saves
 * the profile only when the trade was done.
 */
#include "Menus/CoinLayer.h"

#include <string>

#include "GameData/GameConfigData.h"
#include "Menus/ShopRules.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

constexpr float kOpenTime = 0.4f;
// In degrees: 1800 is five full turns, so the content ends upright. A value that is not a multiple
// of 360 would leave it tilted.
constexpr float kOpenTurn = 1800;

// The position is relative to the parent. For the content node, (0, 0) is the middle of the
// screen, hence the negative coordinates below.
void place(jb::Node* parent, jb::Node* child, float x, float y, int z, float scale = 1) {
    child->setPosition(screen::ref(x, y));
    child->setScale(scale);
    parent->addChild(child, z);
}

}  // namespace

CoinLayer* CoinLayer::create() { return jb::createAutoreleased<CoinLayer>(); }

CoinLayer* CoinLayer::openOnRunningScene() {
    jb::Scene* scene = jb::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    CoinLayer* dialog = create();
    if (dialog) scene->addChild(dialog, kZOrder);
    return dialog;
}

bool CoinLayer::init() {
    if (!Layer::init()) return false;
    takeTouchesOneByOne(kTouchPriority, true);

    m_content = jb::Node::create();
    m_content->setPosition(screen::centre());
    addChild(m_content, 90);

    place(m_content, screen::sprite("fight/tipBoard.png"), 0, 0, -10, 0.7f);
    place(m_content, screen::sprite("purchase/board.jpg"), 0, 0, -9, 1.1f);
    place(m_content, screen::sprite("purchase/coinGif.png"), 0, 110, 1, 1.1f);
    place(m_content, screen::sprite("public/coin3.png"), -70, 0, 1);
    if (jb::LabelBMFont* amount = jb::LabelBMFont::create("X" + std::to_string(shop::kExchangeCoins), "fonts/shuzi.fnt"))
        place(m_content, amount, 50, 0, 1);

    m_menu = screen::emptyMenu();
    // The menu has to be asked before the layer, -301 against -250. The layer claims and swallows
    // each touch it is offered, so in the other order the buttons would get none.
    m_menu->setHandlerPriority(kMenuPriority);
    m_content->addChild(m_menu, 30);

    auto pressed = [this](jb::Ref* sender) { buttonPressed(sender); };
    m_exchange = jb::MenuItemSprite::create(screen::sprite("public/buttonS.png"),
                                            screen::tinted("public/buttonS.png", jb::Color3B(80, 80, 80)), pressed);
    m_exchange->getSelectedImage()->setScale(1.05f);
    m_exchange->setPosition(screen::ref(0, -100));
    m_exchange->setTag(kExchangeTag);
    m_menu->addChild(m_exchange, 0);

    jb::Sprite* priceIcon = screen::sprite("public/diamond0.png");
    priceIcon->setScale(0.8f);
    const jb::Vec2 iconAt = m_exchange->getPosition() + jb::Vec2(-45 * gScaleX, 2);
    priceIcon->setPosition(iconAt);
    m_content->addChild(priceIcon, 40);
    if (jb::LabelBMFont* price = jb::LabelBMFont::create(std::to_string(shop::kExchangeDiamonds), "fonts/coinfont.fnt")) {
        price->setScale(shop::coinFontScale(0.25f));
        price->setPosition(iconAt + screen::ref(60, 0));
        m_content->addChild(price, 60);
    }

    m_close = screen::button("purchase/close.png", pressed);
    m_close->setPosition(screen::ref(160, 120));
    m_close->setTag(kCloseTag);
    m_menu->addChild(m_close, 2);

    // Enabled again by the last step of the sequence below. That sequence runs on the content
    // node, the menu's own parent, and close stops it before taking the node away.
    m_menu->setEnabled(false);
    m_content->setScale(0.1f);
    jb::Menu* menu = m_menu;
    m_content->runAction(jb::Sequence::create(
        jb::Spawn::create(jb::RotateBy::create(kOpenTime, kOpenTurn), jb::ScaleTo::create(kOpenTime, 1)),
        jb::CallFunc::create([menu] { menu->setEnabled(true); })));
    return true;
}

bool CoinLayer::onTouchBegan(jb::Touch*) { return true; }

// The index counts from the exchange tag: 700 gives 0 for the exchange, 701 gives 1 for the close
// button.
void CoinLayer::buttonPressed(jb::Ref* sender) {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    const int tag = static_cast<jb::Node*>(sender)->getTag();
    m_pressedIndex = tag - kExchangeTag;
    if (tag == kExchangeTag) {
        exchange();
    } else if (tag == kCloseTag) {
        close();
    }
}

// The press is recorded before the trade, whatever its outcome; addCoinBuy and the save follow
// only a trade that was done. The dialog stays open either way, so the player can press again.
void CoinLayer::exchange() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->addCoinButton(m_pressedIndex);
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    const shop::Outcome outcome = shop::exchange();
    if (outcome != shop::Outcome::Done) {
        // At the coin cap the diamonds are there: "not enough diamonds" would be untrue.
        if (outcome == shop::Outcome::Short) shop::tellShortage(shop::Shortage::Diamonds);
        return;
    }
    profile->addCoinBuy(0);
    profile->writeData();
}

// The pointers into the content are cleared along with it. Removing the layer comes last because
// it may destroy this object, and no member is used after it.
void CoinLayer::close() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    m_content->stopAllActions();
    m_content->removeFromParent();
    m_content = nullptr;
    m_menu = nullptr;
    m_exchange = m_close = nullptr;
    setTouchEnabled(false);
    removeFromParent();
}
