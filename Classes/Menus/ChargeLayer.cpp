/*
 * Draws the currency bar by polling the shared profile; nothing has to notify it of a change.
 * Building it places icons, labels and the coin button, fills in the amounts once, then starts the
 * per-frame update and two sparkle timers. Each update compares the profile with the amounts last
 * shown, and a changed one is laid out again and fitted to its room. The coin button only opens
 * the exchange dialog, so a trade made there appears here through the next update.
 */
#include "Menus/ChargeLayer.h"

#include <string>

#include "GameData/GameConfigData.h"
#include "Menus/CoinLayer.h"
#include "SpriteObject/BYGraySprite.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

struct Sparkle {
    float x, y;    // offset from the icon, both times gScaleX
    float delay;
};
constexpr Sparkle kCoinSparkles[] = {{-5, 5, 0}, {10, 0, 0.3f}, {-10, -10, 0.6f}};
constexpr Sparkle kDiamondSparkles[] = {{-8, -4, 0}, {12, -4, 0.3f}, {2, 8, 0.6f}, {0, 0, 0.9f}};
constexpr float kGrowTime = 0.3f;
constexpr float kStayTime = 0.3f;
constexpr float kSparkleScale = 0.6f;
// Room for an amount left of its anchor, up to its icon (reference frame): a long number shrinks
// to fit rather than run over the icon.
constexpr float kCoinRoom = 500 - 350 - 22;
// Label x less icon x less 22 gives 98 units here and 128 for coins. The numbers repeat positions
// used in init, so both places have to change together.
constexpr float kDiamondRoom = 735 - 615 - 22;

jb::Sprite* placed(jb::Node* parent, const char* file, float x, float y, int z) {
    jb::Sprite* picture = screen::sprite(file);
    picture->setPosition(screen::ref(x, y));
    parent->addChild(picture, z);
    return picture;
}

// The text is set first because the fit is measured from its new width. A number 160 wide in 128
// of room gets 0.8 of the normal scale. Starting from the normal scale each time lets a shorter
// number return to full size.
void showAmount(jb::LabelBMFont* label, int amount, float room) {
    label->setString(std::to_string(amount));
    const float scale = shop::coinFontScale(0.2f);
    const float width = label->getContentSize().width * scale;
    const float fit = room * gScaleX;
    label->setScale(width > fit ? scale * fit / width : scale);
}

// Anchored at the right edge, so a longer number grows left towards its icon. Returns null when
// the font cannot be loaded, which update checks for.
jb::LabelBMFont* amountLabel(jb::Node* parent, float x, float y) {
    jb::LabelBMFont* label = jb::LabelBMFont::create("0", "fonts/coinfont.fnt");
    if (!label) return nullptr;
    label->setAnchorPoint(jb::Vec2(1, 0.5f));
    label->setScale(shop::coinFontScale(0.2f));
    label->setPosition(screen::ref(x, y));
    parent->addChild(label, 2);
    return label;
}

// Each star removes itself after its delay plus 0.6 s. The last coin star is gone at 1.2 s and the
// last diamond star at 1.5 s, before the next burst at 3 s or 5 s.
template <size_t N>
void sparkle(jb::Node* node, const Sparkle (&table)[N]) {
    for (const Sparkle& s : table) {
        jb::Sprite* star = screen::sprite("up/effect.png");
        star->setPosition(s.x * gScaleX, s.y * gScaleX);
        // Scale 0 keeps the star unseen during its delay; ScaleTo then grows it from there.
        star->setScale(0);
        node->addChild(star);
        star->runAction(jb::Sequence::create(jb::DelayTime::create(s.delay), jb::ScaleTo::create(kGrowTime, kSparkleScale),
                                             jb::DelayTime::create(kStayTime), jb::RemoveSelf::create()));
    }
}

}  // namespace

ChargeLayer* ChargeLayer::create() { return jb::createAutoreleased<ChargeLayer>(); }

bool ChargeLayer::init() {
    if (!Layer::init()) return false;
    m_menu = screen::emptyMenu();
    addChild(m_menu, 0);

    placed(this, "up/upTip.png", 400, 454, -1);
    placed(this, "up/tipBoard.png", 450, 450, -1)->setScaleX(1.2f);
    placed(this, "up/tipBoard.png", 700, 450, -1);
    placed(this, "public/coin0.png", 350, 452, 0);
    placed(this, "public/diamond0.png", 615, 450, 0);

    m_coinSparkles = jb::Node::create();
    m_coinSparkles->setPosition(screen::ref(350, 452));
    addChild(m_coinSparkles, 10);
    m_diamondSparkles = jb::Node::create();
    m_diamondSparkles->setPosition(screen::ref(615, 450));
    addChild(m_diamondSparkles, 10);

    m_coinLabel = amountLabel(this, 500, 450);
    m_diamondLabel = amountLabel(this, 735, 450);

    jb::Sprite* grey = BYGraySprite::create("up/addButton.png");
    m_coinButton = jb::MenuItemSprite::create(screen::sprite("up/addButton.png"), grey ? grey : screen::sprite("up/addButton.png"),
                                              [this](jb::Ref* sender) { openExchange(sender); });
    m_coinButton->setPosition(screen::ref(530, 450));
    m_coinButton->setTag(kCoinButtonTag);
    m_menu->addChild(m_coinButton, 10);

    // The shown amounts start at -1, so this call replaces the placeholder "0" before the bar is
    // first drawn.
    update(0);
    scheduleUpdate();
    schedule(&ChargeLayer::coinSparkles, kCoinSparkleInterval);
    schedule(&ChargeLayer::diamondSparkles, kDiamondSparkleInterval);
    return true;
}

void ChargeLayer::update(float) {
    const GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // The labels lay out their glyphs again only when an amount changed.
    if (m_coinLabel && profile->getCoin() != m_shownCoins) {
        m_shownCoins = profile->getCoin();
        showAmount(m_coinLabel, m_shownCoins, kCoinRoom);
    }
    if (m_diamondLabel && profile->getDiamond() != m_shownDiamonds) {
        m_shownDiamonds = profile->getDiamond();
        showAmount(m_diamondLabel, m_shownDiamonds, kDiamondRoom);
    }
}

void ChargeLayer::coinSparkles(float) { sparkle(m_coinSparkles, kCoinSparkles); }

void ChargeLayer::diamondSparkles(float) { sparkle(m_diamondSparkles, kDiamondSparkles); }

// The dialog joins the running scene, not this layer, so it is not tied to the bar's position or
// lifetime.
void ChargeLayer::openExchange(jb::Ref*) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    CoinLayer::openOnRunningScene();
}
