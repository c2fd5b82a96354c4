/*
 * Builds the upgrade dialog for the owner that is current when it opens, and runs its purchases.
 * init creates the pictures, labels, bars and buttons, then update fills in the numbers. All three
 * buttons report to buttonPressed, which picks the action by tag; a successful upgrade changes the
 * level through the shop rules, saves, and calls update again. The dialog keeps no copy of the
 * level, so what it shows is read from the shop rules at each update. Leaving it hands control
 * back to the owner choice layer.
 */
#include "Menus/OwnerUpLayer.h"

#include <string>

#include "GameData/GameConfigData.h"
#include "Menus/CoinLayer.h"
#include "Menus/OwnerChoiceLayer.h"
#include "Menus/OwnerStyle.h"
#include "Menus/ShopRules.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "render/Texture2D.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace {

// Centres of the card and the board. The other pieces are placed as offsets from them, so moving
// one of these moves its whole group.
const jb::Vec2 kCard(190, 225);    // reference frame
const jb::Vec2 kBoard(490, 272);
const jb::Color3B kPressedTint(80, 80, 80);

jb::Sprite* addPicture(jb::Node* parent, const std::string& file, jb::Vec2 at, int z = 0) {
    jb::Sprite* picture = screen::sprite(file);
    picture->setPosition(screen::ref(at.x, at.y));
    parent->addChild(picture, z);
    return picture;
}

// Unlike addPicture, this takes a position that is already converted, so callers pass it through
// screen::ref first. It returns null when the font can't be loaded, and the label members may
// therefore stay null.
jb::LabelBMFont* addLabel(jb::Node* parent, const std::string& text, jb::Vec2 designAt, float scale, int z = 0) {
    jb::LabelBMFont* label = jb::LabelBMFont::create(text, "fonts/coinfont.fnt");
    if (!label) return nullptr;
    label->setScale(shop::coinFontScale(scale));
    label->setPosition(designAt);
    parent->addChild(label, z);
    return label;
}

// A bar filling from the left edge of its back picture.
jb::ProgressTimer* addBar(jb::Sprite* back) {
    jb::ProgressTimer* bar = jb::ProgressTimer::create(screen::sprite("fight/gif_front.png"));
    bar->setType(jb::ProgressTimer::Type::Bar);
    bar->setMidpoint(jb::Vec2(0, 0.5f));
    bar->setBarChangeRate(jb::Vec2(1, 0));
    const jb::Size size = back->getContentSize();
    bar->setPosition(size.width / 2, size.height / 2);
    // The bar is a child of its back picture, so half the picture's size centres it there whatever
    // the screen scale.
    back->addChild(bar, 10);
    return bar;
}

// The two tinted copies are separate sprites because a node can have just one parent. They serve
// as the pressed and the disabled picture, and the pressed one is also enlarged by 5 percent.
jb::MenuItemSprite* upgradeButton(const char* file, jb::MenuItem::Callback callback) {
    jb::MenuItemSprite* button = jb::MenuItemSprite::create(
        screen::sprite(file), screen::tinted(file, kPressedTint), screen::tinted(file, kPressedTint), std::move(callback));
    button->getSelectedImage()->setScale(1.05f);
    return button;
}

void setNumber(jb::LabelBMFont* label, int value) {
    if (label) label->setString(std::to_string(value));
}

}  // namespace

bool OwnerUpLayer::init(const OwnerStyle& style, OwnerChoiceLayer* owner) {
    if (!Layer::init()) return false;
    // The style, the parent and the id come first because all the build methods read them. The id
    // stays fixed while the dialog is open.
    m_style = &style;
    m_owner = owner;
    m_id = shop::current(style.kind);

    setTouchEnabled(true);
    setKeypadEnabled(true);
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);

    addPicture(this, "hero/reel.png", {70, 208}, -10);
    addPicture(this, "hero/reel.png", {730, 208}, -10);
    jb::Sprite* map = screen::sprite("fight/map2.jpg");
    const jb::Size scene = ToolsFun::sharedTools()->getSceneSize();
    map->setPosition(scene.width / 2, scene.height / 2);
    addChild(map, -20);
    jb::Sprite* points = addPicture(this, "up/bkgPoint.png", {400, 210}, -15);
    const jb::Size size = points->getContentSize();
    // Stretches the picture to 640 by 370 reference units; one of 320 by 185 would get the factors
    // 2 * gScaleX and 2 * gScaleY. The check avoids a division by zero for an empty picture.
    if (size.width > 0 && size.height > 0) points->setScale(640 * gScaleX / size.width, 370 * gScaleY / size.height);

    buildCard();
    buildBoard();
    buildButtons();
    SetTimer();

    m_sweep = jb::ProgressTimer::create(screen::sprite("fight/lightEffect/light1.png"));
    m_sweep->setType(jb::ProgressTimer::Type::Bar);
    m_sweep->setScale(0.3f);
    // With the midpoint at the top and change along y alone, the light is uncovered from the top
    // edge downwards.
    m_sweep->setMidpoint(jb::Vec2(1, 1));
    m_sweep->setBarChangeRate(jb::Vec2(0, 1));
    addChild(m_sweep, 60);

    // Comes last because it writes to the labels and bars and may disable the buttons, all of
    // which must exist by now.
    update();
    return true;
}

void OwnerUpLayer::buildCard() {
    const OwnerStyle& style = *m_style;
    addPicture(this, "hero/board.png", kCard, -2);
    addPicture(this, shop::numbered(style.dialogHighlight, m_id), kCard, 0);
    addPicture(this, shop::numbered(style.picture, m_id), kCard, 1);
    addPicture(this, shop::numbered(style.name, m_id), kCard + jb::Vec2(-40, 108), 2);
    addPicture(this, shop::numbered(style.introduce, m_id), kCard + jb::Vec2(0, -110), 3);
}

void OwnerUpLayer::buildBoard() {
    addPicture(this, "up/whiteBoard.png", kBoard, -3);
    // The picture's position is already converted, so the offset to the number goes through
    // screen::ref by itself before the two are added.
    jb::Sprite* maxPicture = addPicture(this, "up/maxLevel.png", kBoard + jb::Vec2(-110, 70));
    addLabel(this, std::to_string(shop::maxLevel(m_style->kind, m_id)),
             maxPicture->getPosition() + screen::ref(110, 0), 0.25f);
    addPicture(this, "up/level.png", kBoard + jb::Vec2(-170, 20));
    addPicture(this, m_style->bonusPicture, kBoard + jb::Vec2(-155, -50));
    m_levelLabel = addLabel(this, "0", screen::ref(kBoard.x + 150, kBoard.y + 20), 0.15f);
    m_bonusLabel = addLabel(this, "0 %", screen::ref(kBoard.x + 153, kBoard.y - 50), 0.15f);

    jb::Sprite* levelBack = addPicture(this, "fight/gif_back.png", kBoard + jb::Vec2(0, 20));
    if (m_style->levelBarTinted) {
        levelBack->setColor(jb::Color3B(128, 65, 0));
        if (levelBack->getTexture()) levelBack->getTexture()->setAliasTexParameters();
    }
    m_levelBar = addBar(levelBack);
    m_bonusBar = addBar(addPicture(this, "fight/gif_back.png", kBoard + jb::Vec2(0, -50)));
}

void OwnerUpLayer::buildButtons() {
    jb::Sprite* coin = addPicture(this, "public/coin0.png", {330, 130});
    jb::Sprite* diamond = addPicture(this, "public/diamond0.png", {520, 130});
    m_coinCost = addLabel(this, "0", coin->getPosition() + screen::ref(60, 0), 0.2f);
    m_diamondCost = addLabel(this, "0", diamond->getPosition() + screen::ref(60, 0), 0.2f);

    m_menu = screen::emptyMenu();
    addChild(m_menu, 3);
    auto pressed = [this](jb::Ref* sender) { buttonPressed(sender); };
    m_up = upgradeButton("up/upButton.png", pressed);
    m_up->setPosition(screen::ref(370, 70));
    m_up->setTag(m_style->upTag);
    m_menu->addChild(m_up);
    m_full = upgradeButton("up/fullButton.png", pressed);
    m_full->setPosition(screen::ref(570, 70));
    m_full->setTag(m_style->fullTag);
    m_menu->addChild(m_full);
    m_exit = screen::button("main/layerExit.png", pressed);
    m_exit->setPosition(shop::bottomRight(m_exit));
    m_exit->setTag(m_style->exitTag);
    m_menu->addChild(m_exit);
}

// Schedules nothing: it sets both bars to the level's share of the highest level. Level 3 of 20
// gives 3 * 100 / 20 = 15 percent; the float factor avoids integer division, and a highest level
// of 0 gives an empty bar.
void OwnerUpLayer::SetTimer() {
    const int max = shop::maxLevel(m_style->kind, m_id);
    const float percent = max > 0 ? shop::level(m_style->kind, m_id) * 100.0f / max : 0;
    m_levelBar->setPercentage(percent);
    m_bonusBar->setPercentage(percent);
}

// Must run after each level change. Below the highest level it shows the next costs, and the
// labels keep their old numbers if none are found. At the highest level it disables both upgrade
// buttons, and nothing in this class enables them again.
void OwnerUpLayer::update() {
    const OwnerKind kind = m_style->kind;
    const int level = shop::level(kind, m_id);
    setNumber(m_levelLabel, level);
    if (m_bonusLabel) m_bonusLabel->setString(shop::numbered("%d %%", shop::bonusPercent(level)));
    SetTimer();
    shop::Costs costs;
    if (level < shop::maxLevel(kind, m_id)) {
        if (shop::costsAt(kind, m_id, level, costs)) {
            setNumber(m_coinCost, costs.coins);
            setNumber(m_diamondCost, costs.diamonds);
        }
    } else {
        m_up->setEnabled(false);
        m_full->setEnabled(false);
    }
}

// Restarts the light when a second press comes before the first sweep has ended. The button's
// position is in the menu's space but is used in the layer's, so the two line up as long as the
// menu sits at the layer's origin.
void OwnerUpLayer::sweepOver(jb::Node* button) {
    m_sweep->stopAllActions();
    m_sweep->setPosition(button->getPosition());
    // The callback captures the light itself, not the dialog. It runs as an action of that same
    // node, which therefore still exists, and 0 percent hides the light again.
    jb::ProgressTimer* sweep = m_sweep;
    m_sweep->runAction(jb::Sequence::create(jb::ProgressFromTo::create(kSweepTime, 0, 100),
                                            jb::CallFunc::create([sweep] { sweep->setPercentage(0); })));
}

void OwnerUpLayer::buttonPressed(jb::Ref* sender) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    auto* button = static_cast<jb::Node*>(sender);
    sweepOver(button);
    const int tag = button->getTag();
    if (tag == m_style->upTag) {
        upLevel();
    } else if (tag == m_style->fullTag) {
        fullLevel();
    } else if (tag == m_style->exitTag) {
        // Leaving may destroy this dialog, so no member may be used after this call.
        exitUp();
    }
}

// coinUpgrade both decides and carries out the purchase. Only Done changes what is saved and
// shown; Short leads to the coin exchange, and Refused leaves everything as it was.
void OwnerUpLayer::upLevel() {
    switch (shop::coinUpgrade(m_style->kind, m_id)) {
        case shop::Outcome::Done:
            ToolsFun::sharedTools()->playEffect(m_style->upgradeSound);
            GameConfigData::sharedGameConfigData()->writeData();
            update();
            break;
        case shop::Outcome::Short:
            CoinLayer::openOnRunningScene();
            shop::tellShortage(shop::Shortage::Coins);
            break;
        case shop::Outcome::Refused: break;
    }
}

void OwnerUpLayer::fullLevel() {
    const OwnerKind kind = m_style->kind;
    // Counted before the report, so the number sent includes this press. Both happen even when the
    // purchase then fails for lack of diamonds.
    shop::countFullPress(kind, m_id);
    shop::report(m_style->fullPressEvent, m_id, shop::numbered("count_%d", shop::fullPresses(kind, m_id)), "");
    shop::Costs costs;
    const int level = shop::level(kind, m_id);
    if (level < 1 || !shop::costsAt(kind, m_id, level, costs) || costs.diamonds <= 0) return;
    // An exact match is enough: 50 diamonds pay a cost of 50.
    if (GameConfigData::sharedGameConfigData()->getDiamond() >= costs.diamonds) {
        fullSuc();
    } else {
        shop::tellShortage(shop::Shortage::Diamonds);
    }
}

void OwnerUpLayer::fullSuc() {
    const OwnerKind kind = m_style->kind;
    // Reported before the upgrade so that the level sent is the one the player started from. A
    // jump from level 3 sends "level_3"; afterwards the old level could no longer be read.
    shop::report(m_style->fullEvent, m_id, shop::numbered("count_%d", shop::fullPresses(kind, m_id)),
                 shop::numbered("level_%d", shop::level(kind, m_id)));
    if (shop::fullUpgrade(kind, m_id) != shop::Outcome::Done) return;
    GameConfigData::sharedGameConfigData()->writeData();
    update();
}

// The parent is told first, while this layer is still attached. The removal can release the last
// reference to the dialog, so it has to be the final step.
void OwnerUpLayer::exitUp() {
    m_owner->backFromUp();
    removeFromParent();
}
