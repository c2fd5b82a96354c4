/*
 * Runs the shop screen around the pack list: backdrop, one description panel per pack, a buy and
 * an exit button, and the currency layer on top. The list stores its pick in the profile;
 * followPicked() polls it there and swaps the visible panel, and m_shown is the index that
 * buyItem() then uses. Both buttons enter through buttonPressed(), which tells them apart by tag.
 * init() fails if the currency layer or the list can't be created.
 */
#include "Menus/ItemLayer.h"

#include <string>

#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Menus/ChargeLayer.h"
#include "Menus/ItemChoiceLayer.h"
#include "Menus/ShopRules.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace {

constexpr int kBuyEvent = 49;
// Above the buttons (menu z 6), under the panels (z 20): the press shine crosses the buy button's
// face under its price instead of over the digits.
constexpr int kSweepZ = 10;
// The scroll rod above the list hangs just under the currency bar instead of behind it.
constexpr float kReelY = 385;

jb::Sprite* addPicture(jb::Node* parent, const std::string& file, jb::Vec2 designAt, int z) {
    jb::Sprite* picture = screen::sprite(file);
    picture->setPosition(designAt);
    parent->addChild(picture, z);
    return picture;
}

}  // namespace

ItemLayer* ItemLayer::create() { return jb::createAutoreleased<ItemLayer>(); }

bool ItemLayer::init() {
    if (!Layer::init()) return false;
    DataInitial::initialDataSource();
    m_charge = ChargeLayer::create();
    if (!m_charge) return false;
    m_charge->setPosition(0, 0);
    addChild(m_charge, 100);

    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);
    setKeypadEnabled(true);
    // m_shown indexes both shop::packs() and m_panels without a further check, so it must be in
    // range before buildPanels() and from then on.
    m_shown = ItemChoiceLayer::getCurItem();
    if (m_shown < 0 || m_shown >= shop::kPackCount) m_shown = 0;

    m_menu = screen::emptyMenu();
    addChild(m_menu, 6);
    buildBackdrop();

    auto pressed = [this](jb::Ref* sender) { buttonPressed(sender); };
    m_buy = screen::button("public/buttonL.png", pressed);
    m_buy->getSelectedImage()->setScale(1.05f);
    m_buy->setPosition(screen::ref(550, 80));
    m_buy->setTag(kBuyTag);
    m_menu->addChild(m_buy);
    m_exit = screen::button("main/layerExit.png", pressed);
    m_exit->setPosition(shop::bottomRight(m_exit));
    m_exit->setTag(kExitTag);
    m_menu->addChild(m_exit);

    m_sweep = jb::ProgressTimer::create(screen::sprite("fight/lightEffect/light1.png"));
    m_sweep->setType(jb::ProgressTimer::Type::Bar);
    m_sweep->setScale(0.3f);
    m_sweep->setMidpoint(jb::Vec2(1, 1));
    m_sweep->setBarChangeRate(jb::Vec2(0, 1));
    addChild(m_sweep, kSweepZ);

    m_list = ItemChoiceLayer::create();
    if (!m_list) return false;
    m_list->setPosition(0, 0);
    addChild(m_list, -2);

    buildPanels();
    schedule(&ItemLayer::followPicked, kPanelCheckInterval);
    return true;
}

void ItemLayer::buildBackdrop() {
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    const jb::Vec2 centre(scene.width / 2, scene.height / 2);
    addPicture(this, "fight/map2.jpg", centre, -10);
    addPicture(this, "hero/reel.png", screen::ref(185, kReelY), 1)->setRotation(90);
    addPicture(this, "item/title.png", screen::ref(185, kReelY), 2);
    addPicture(this, "item/shadow.png", centre, 0);
    jb::Sprite* board = screen::sprite("fight/tipBoard.png");
    board->setScale(0.62f, 0.55f);
    // At scale 0.62 half the board is 0.31 of its content width; stepping back 0.3 of the width
    // and a margin of 5 puts its right edge close to the scene's edge.
    board->setPosition(scene.width - 0.3f * board->getContentSize().width - 5 * gScaleX, 265 * gScaleY);
    addChild(board, 1);
    // It points at the picked pack's slot.
    jb::Sprite* pointer = addPicture(this, "levelSelect/arrow.png",
                                     jb::Vec2(centre.x - 20 * gScaleX, ItemChoiceLayer::kTopSlotY * gScaleY), 1);
    pointer->setFlipX(true);
}

// m_panels is filled in pack order, so a pack's index is also its panel's index. All panels are
// built up front and only their visibility changes later.
void ItemLayer::buildPanels() {
    for (int k = 0; k < shop::kPackCount; ++k) {
        const int shopId = shop::packs()[k].shopId;
        jb::Node* panel = jb::Node::create();
        panel->setVisible(k == m_shown);
        addChild(panel, 20);
        // The title and the text share the board's height about its middle (265).
        addPicture(panel, shop::numbered("item/intro%d.png", shopId), screen::ref(610, 300), 50);
        addPicture(panel, shop::numbered("item/t%d.png", shopId), screen::ref(610, 235), 50);
        // The price and the label after it are placed from the diamond, 50 and 110 to its right,
        // so moving the diamond moves the whole row. Without the font the price is left out and
        // the panel still works.
        jb::Sprite* diamond = addPicture(panel, "public/diamond0.png", screen::ref(480, 90), 40);
        if (jb::LabelBMFont* price = jb::LabelBMFont::create(std::to_string(shop::packPrice(k)), "fonts/coinfont.fnt")) {
            price->setScale(shop::coinFontScale(0.25f));
            price->setPosition(diamond->getPosition() + screen::ref(50, 0));
            panel->addChild(price, 60);
        }
        addPicture(panel, "purchase/getLabel.png", diamond->getPosition() + screen::ref(110, 0), 60);
        m_panels.push_back(panel);
    }
}

// Hides the old panel before showing the new one, so that one is visible at a time. An index
// outside the packs leaves the present panel up.
void ItemLayer::followPicked(float) {
    const int picked = ItemChoiceLayer::getCurItem();
    if (picked < 0 || picked >= shop::kPackCount || picked == m_shown) return;
    m_panels[m_shown]->setVisible(false);
    m_panels[picked]->setVisible(true);
    m_shown = picked;
}

void ItemLayer::buttonPressed(jb::Ref* sender) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    auto* button = static_cast<jb::Node*>(sender);
    // A press during the last shine restarts it: the old sequence is dropped together with its
    // closing reset to 0. The callback captures the sweep itself, not this layer, and runs as part
    // of the sweep's own action.
    m_sweep->stopAllActions();
    m_sweep->setPosition(button->getPosition());
    jb::ProgressTimer* sweep = m_sweep;
    m_sweep->runAction(jb::Sequence::create(jb::ProgressFromTo::create(kSweepTime, 0, 100),
                                            jb::CallFunc::create([sweep] { sweep->setPercentage(0); })));
    if (button->getTag() == kExitTag) {
        // exitItem() takes this layer off its parent, so no member may be used after this call.
        exitItem();
    } else if (button->getTag() == kBuyTag) {
        buyItem();
    }
}

// Buys the pack whose panel is visible (m_shown), not whatever the profile names at this moment,
// so the player gets what the panel describes.
void ItemLayer::buyItem() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    const int shopId = shop::packs()[m_shown].shopId;
    // The press is counted before the purchase is tried, so a press that ends in a shortage of
    // diamonds counts too. Both counters are raised before they are read, and the reported totals
    // include this press.
    profile->addItemButton(shopId);
    profile->addItemBuy(shopId);
    shop::report(kBuyEvent, shopId, shop::numbered("total_%d", profile->getItemButton(shopId)),
                 shop::numbered("count_%d", profile->getItemBuy(shopId)));
    if (shop::buyPack(m_shown) == shop::Outcome::Short) shop::tellShortage(shop::Shortage::Diamonds);
    // Written on either outcome, since the counters have changed even when nothing was bought.
    profile->writeData();
}

void ItemLayer::exitItem() {
    GameConfigData::sharedGameConfigData()->writeData();
    // Removal may drop the last reference to this layer; what follows is a free function that
    // needs no member.
    removeFromParent();
    shop::openMainMenu();
}

// The keypad goes off only when the dialog did open. If it went off regardless, a failed opening
// would leave the Back key dead, because backFromExit() is what turns it on again.
void ItemLayer::keyBackClicked() {
    if (ExitLayer::openOver(this, ExitLayer::kOriginMainMenu)) setKeypadEnabled(false);
}

void ItemLayer::backFromExit() { setKeypadEnabled(true); }
