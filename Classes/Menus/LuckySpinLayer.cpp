/*
 * Runs the lucky wheel screen from the paid spin to the granted reward. startSpin draws the cell,
 * takes the spin from the profile and saves the outcome as pending; updateSpinSpritePos then moves
 * the selector cell by cell until it lands, and grantReward pays, clears the pending mark and
 * saves again. That saved mark is what lets settleCutSpin pay an interrupted spin when the next
 * screen is initialised. The main menu stays disabled from the start of a spin to its landing,
 * which keeps spins from overlapping. The speed-up works through the director's shared scheduler,
 * so its time scale has to be put back to 1 after a spin and on leaving.
 */
#include "Menus/LuckySpinLayer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "GameData/DataInitial.h"
#include "GameData/GameConfigData.h"
#include "Menus/ChargeLayer.h"
#include "Menus/MainMenu.h"
#include "Menus/ShopSupport.h"
#include "Platform/HttpClientNode.h"
#include "SpriteObject/SpriteAniManager.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "fx/ParticleSystem.h"
#include "platform/UserDefault.h"
#include "render/SpriteFrameCache.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

// Chances are weight over 1578: a cell of 150 comes up in about 9.5% of weighted draws, one of 5
// in about 0.3%. When a weight changes, kWeightTotal must change with it: a total above the real
// sum gives the surplus to cell 19, and one below it cuts into the last cells.
const int gValuePercent[kLuckyCellCount] = {10, 150, 50, 120, 80, 80, 150, 5,   50, 25,
                                            5,  150, 80, 25,  120, 120, 150, 8, 80, 120};

// Read while the screen is built and written back in leave, so a toggle change reaches the
// settings when the player goes out through the exit button.
const char* const LuckySpinLayer::kSpeedUpKey = "speedUp";
const char* const LuckySpinLayer::kRewardIndexKey = "rewardIndex";

LuckySpinLayer::Run LuckySpinLayer::s_run;

namespace {

// In cell order, parallel to the kinds in cellTable: moving a reward to another cell means moving
// its picture here too, or the wheel shows one thing and pays another.
const char* const kCellIcon[kLuckyCellCount] = {
    "public/sword.png",    "public/coin0.png",    "public/diamond1.png", "public/coin0.png",    "public/diamond0.png",
    "public/coin1.png",    "public/diamond0.png", "lucky/hero.png",      "public/coin2.png",    "public/diamond2.png",
    "lucky/weapon.png",    "public/coin0.png",    "public/diamond0.png", "public/coin3.png",    "public/diamond0.png",
    "public/coin0.png",    "public/diamond0.png", "public/dragon.png",   "public/coin1.png",    "public/diamond0.png"};

constexpr float kFastInterval = 0.04f;   // lamps while spinning
constexpr float kIdleInterval = 1.0f;
// Caps the label alone; the stored count keeps its full value.
constexpr int kMaxShownCount = 99999;
// The spin count and the pack prices: big enough to read beside their captions on the 480 x 320
// screen (a quarter of the font's size left the digits at a third of the caption's height).
constexpr float kNumberScale = 0.45f * gScaleX;

// The format must take exactly one int. Text beyond 47 characters is cut off by snprintf, not
// overrun.
std::string numbered(const char* format, int n) {
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The sword and dragon cells, which drawReward holds back before a counter of 30.
bool isItemCell(int cell) { return cell == 0 || cell == 17; }
// The hero and weapon cells, held back before a counter of 50 and drawn without an amount.
bool isPrizeCell(int cell) { return cell == 7 || cell == 10; }

// Where the selector sits on a cell while it runs and when it stops.
jb::Vec2 selectorOn(int cell) { return LuckySpinLayer::getPosByIndex(cell) - jb::Vec2(1, 2.5f * gScaleY); }

}  // namespace

// Built once on the first call and shared afterwards. An entry's position equals its index, which
// payCell and settleCutSpin rely on when they look a cell up by number.
const std::vector<LuckyCofig>& LuckySpinLayer::cellTable() {
    static const std::vector<LuckyCofig> table = [] {
        const int kinds[kCellCount] = {kSword, kCoin, kDiamond, kCoin, kDiamond, kCoin,    kDiamond, kHero,   kCoin,  kDiamond,
                                       kWeapon, kCoin, kDiamond, kCoin, kDiamond, kCoin, kDiamond, kDragon, kCoin, kDiamond};
        // Joined by position with the kinds above and gValuePercent: cell 13, for instance, is a
        // coin cell of 8000 with weight 25. For the hero and weapon the amount is the value passed
        // on to setHeroById or setWeaponById.
        const int amounts[kCellCount] = {10, 100, 20, 500, 5, 1000, 1, 1, 2000, 50,
                                         1,  100, 5,  8000, 2, 500, 1, 10, 1000, 2};
        std::vector<LuckyCofig> cells;
        for (int i = 0; i < kCellCount; ++i) cells.push_back({i, kinds[i], amounts[i], gValuePercent[i]});
        return cells;
    }();
    return table;
}

// Walks the rectangle in steps of 72: cells 0 to 7 along y 314, 8 and 9 down the side at x 648, 10
// to 17 back along y 98, and 18 and 19 up the side at x 144. Cell 12 is at x = 648 - 72 * 2 = 504,
// y = 98. Cell 19 ends at y 242, one step short of cell 0, so the track closes without a jump.
jb::Vec2 LuckySpinLayer::getPosByIndex(int i) {
    float x = 144, y = 98;
    if (i <= 7) {
        x = 144 + 72 * i;
        y = 314;
    } else if (i <= 9) {
        x = 648;
        y = 314 - 72 * (i - 7);
    } else if (i <= 17) {
        x = 648 - 72 * (i - 10);
    } else {
        // x keeps its starting value of 144 here: cell 18 is at y 170 and cell 19 at y 242.
        y = 98 + 72 * (i - 17);
    }
    return screen::ref(x, y);
}

// Reads the counter as it stood before this spin, so it has to run before countSpin. It also
// changes the profile: at the end of a cycle it resets the counter itself.
int LuckySpinLayer::drawReward(GameConfigData& profile) {
    const int t = profile.getLuckTotalCount();
    if (t == 0) return 3;
    if (t == 1) return 12;
    if (t == 2) return 0;
    if (t == kCycleLength) {
        profile.setLuckTotalCount(0);
        // The guaranteed prize is the hero while its level is 0, and the weapon cell once the hero
        // is owned.
        return profile.getAllHeroLevel()[2] > 0 ? 10 : 7;
    }
    // r is 0..1577, and each weight is taken off until it turns negative. With r = 200: 190 after
    // cell 0, 40 after cell 1, -10 after cell 2, so cell 2 is drawn. The loop stops short of the
    // last cell, which takes whatever is left.
    long r = lrand48() % kWeightTotal;
    int cell = 0;
    for (; cell < kCellCount - 1; ++cell) {
        r -= gValuePercent[cell];
        if (r < 0) break;
    }
    // A held-back cell passes its draw to the next one: 0 to 1, 17 to 18, and below 7 to 8, 10 to
    // 11. None of these neighbours is an item or prize cell, so one shift is enough and the index
    // stays below 20.
    if (isItemCell(cell) && t < 30) ++cell;
    if (isPrizeCell(cell) && t < 50) ++cell;
    return cell;
}

int LuckySpinLayer::startCell(const std::string& rewardIndex) {
    errno = 0;
    char* end = nullptr;
    const long cell = std::strtol(rewardIndex.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12a", "-1" and "20" give 0. Empty
    // text needs its own test because strtol then stops at the terminator and looks successful;
    // errno catches values too large for a long.
    if (rewardIndex.empty() || errno != 0 || *end != '\0' || cell < 0 || cell >= kCellCount) return 0;
    return static_cast<int>(cell);
}

int LuckySpinLayer::shownCount(int spins) {
    if (spins < 0) return 0;
    return spins > kMaxShownCount ? kMaxShownCount : spins;
}

// Shared by the normal landing and settleCutSpin. An index outside the table pays nothing. The
// caller must clear the pending cell and save afterwards.
void LuckySpinLayer::payCell(GameConfigData& profile, int cell) {
    if (cell < 0 || cell >= kCellCount) return;
    const LuckyCofig& paid = cellTable()[cell];
    const int amount = paid.amount;
    switch (paid.kind) {
        case kCoin:
            // Coins, and diamonds below, are entered twice: in the balance and in a separate tally
            // of what the wheel gave.
            profile.addCoin(amount);
            profile.addLuckCoin(amount);
            break;
        case kDiamond:
            profile.addDiamond(amount);
            profile.addLuckDia(amount);
            break;
        case kSword: profile.addSword(amount); break;
        case kDragon: profile.addDragon(amount); break;
        case kHero:
            // An owned hero is left as it is, since setting it again with amount 1 could overwrite
            // a higher level. The weapon below follows the same rule.
            if (profile.getAllHeroLevel()[2] <= 0) profile.setHeroById(2, amount);
            break;
        case kWeapon:
            if (profile.getAllWeaponLevel()[4] <= 0) profile.setWeaponById(4, amount);
            break;
        default: break;
    }
}

// A negative pending cell means that no spin is open. The reward and the cleared mark go into the
// same writeData, so a second call finds nothing to pay.
bool LuckySpinLayer::settleCutSpin(GameConfigData& profile) {
    const int cell = profile.getLuckPendingCell();
    if (cell < 0) return false;
    payCell(profile, cell);
    profile.setLuckPendingCell(-1);
    profile.writeData();
    const LuckyCofig& paid = cellTable()[cell];
    jb::debugLog("LuckySpinLayer: a spin cut short pays cell %d (kind %d, amount %d)", cell, paid.kind, paid.amount);
    return true;
}

LuckySpinLayer* LuckySpinLayer::create() { return jb::createAutoreleased<LuckySpinLayer>(); }

jb::Scene* LuckySpinLayer::scene() {
    LuckySpinLayer* layer = create();
    if (!layer) return nullptr;
    jb::Scene* scene = jb::Scene::create();
    scene->addChild(layer);
    return scene;
}

LuckySpinLayer::~LuckySpinLayer() {
    // A screen destroyed in the middle of a spin must not start the next screen's run half-way.
    if (m_spinning) s_run = Run();
}

bool LuckySpinLayer::init() {
    if (!Layer::init()) return false;
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // A damaged negative count would swallow bought spins.
    if (profile->getLuckyCount() < 0) profile->setLuckyCount(0);
    // A spin this run left unfinished (its screen went away) is paid before the wheel shows.
    settleCutSpin(*profile);
    // Must come before buildBuyPanel, which prints these prices; buyCount later charges the same
    // stored values, so the shown and the charged price agree.
    for (int p = 0; p < kPackCount; ++p) m_packPrices[p] = DataInitial::initialDataSource()->getDiamondValue(9 + p);

    m_chargeLayer = ChargeLayer::create();
    if (m_chargeLayer) addChild(m_chargeLayer, 80);

    jb::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("lucky/upgrade.plist");
    SpriteAniManager::sharedAniManager()->addSpriteEffectAniBypList("upgrade_%d.png", 6, 0.09f, false);

    // The layer owns these copies, and m_drawn points into them. The list must not be rebuilt
    // while a drawn cell is in use.
    for (const LuckyCofig& cell : cellTable()) m_cells.push_back(std::make_unique<LuckyCofig>(cell));
    buildScreen();
    buildBuyPanel();
    return true;
}

// Needs m_cells filled, because buildCells walks it. The spin and exit buttons share one callback,
// and startSpin tells them apart by tag.
void LuckySpinLayer::buildScreen() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_IN);
    setTouchEnabled(true);

    jb::Sprite* background = screen::sprite("lucky/luckBkg.jpg");
    background->setPosition(screen::centre());
    addChild(background, -10);

    buildLamps();
    schedule(&LuckySpinLayer::changeBkg, kIdleInterval);

    jb::Sprite* title = screen::sprite("lucky/title.png");
    title->setPosition(screen::ref(400, 390));
    addChild(title, -3);

    m_currentCell = startCell(jb::UserDefault::instance().getStringForKey(kRewardIndexKey, "0"));
    m_selector = screen::sprite("lucky/select.png");
    m_selector->setPosition(getPosByIndex(m_currentCell) - jb::Vec2(1, 0));
    addChild(m_selector, 5);

    m_mainMenu = screen::emptyMenu();
    addChild(m_mainMenu, 3);
    const jb::Color3B pressed(100, 100, 100);
    auto onStart = [this](jb::Ref* sender) { startSpin(sender); };
    jb::MenuItemSprite* spin = screen::button("lucky/Lucky_btn0.png", onStart, pressed);
    spin->setPosition(screen::ref(400, 170));
    spin->setTag(kSpinTag);
    m_mainMenu->addChild(spin);
    jb::MenuItemSprite* exit = screen::button("main/layerExit.png", onStart, pressed);
    exit->setPosition(screen::ref(748, 57));
    exit->setTag(kLeaveTag);
    m_mainMenu->addChild(exit);

    jb::Sprite* spinsLeft = screen::sprite("lucky/lastTime.png");
    spinsLeft->setPosition(screen::ref(310, 230));
    addChild(spinsLeft, 1);

    m_speedUpButton = screen::button("lucky/sped_up.png", [this](jb::Ref* sender) { canSpeedUp(sender); }, pressed);
    // 20 left of 540, so that it keeps clear of the x2000 cell on its right.
    m_speedUpButton->setPosition(screen::ref(520, 240));
    m_mainMenu->addChild(m_speedUpButton);
    jb::Sprite* check = screen::sprite("lucky/speed_sel.png");
    check->setScale(0.5f);
    check->setPosition(jb::Vec2(95, 22));
    m_speedUpButton->addChild(check, 1, kCheckTag);

    m_countLabel = jb::LabelBMFont::create("0", "fonts/coinfont.fnt");
    if (m_countLabel) {
        m_countLabel->setScale(kNumberScale);
        m_countLabel->setAnchorPoint(jb::Vec2(0, 0.5f));
        m_countLabel->setPosition(screen::ref(395, 230));
        addChild(m_countLabel, 3);
    }
    showCount();

    buildCells();

    // A saved speed-up is restored in three parts: the flag, the landing passes and the time
    // scale. The opening scale of 1.5 holds until a spin raises it to 4, and the landing then sets
    // it to 1.
    if (jb::UserDefault::instance().getBoolForKey(kSpeedUpKey, false)) {
        m_speedUp = true;
        m_landingPasses = kSpeedUpPasses;
        jb::Director::getInstance()->getScheduler()->setTimeScale(kSpeedUpOpenScale);
    } else {
        check->setVisible(false);
    }
}

// Builds two complete sets of lamps on the same spots with the two pictures swapped; showing one
// set and hiding the other makes the lamps blink. The second set starts hidden because changeBkg
// needs exactly one visible.
void LuckySpinLayer::buildLamps() {
    m_lampsA = jb::Node::create();
    m_lampsB = jb::Node::create();
    m_lampsB->setVisible(false);
    addChild(m_lampsA, -9);
    addChild(m_lampsB, -9);
    std::vector<jb::Vec2> at;
    // The four runs give 14 + 6 + 14 + 6 = 40 lamps, with the corners belonging to the horizontal
    // runs. As the total is even, the alternation also holds where lamp 39 meets lamp 0.
    for (int x = 70; x <= 720; x += 50) at.emplace_back(x, 383);
    for (int y = 333; y >= 83; y -= 50) at.emplace_back(720, y);
    for (int x = 720; x >= 70; x -= 50) at.emplace_back(x, 33);
    for (int y = 83; y <= 333; y += 50) at.emplace_back(70, y);
    for (size_t i = 0; i < at.size(); ++i) {
        const bool even = i % 2 == 0;
        jb::Sprite* a = screen::sprite(even ? "lucky/lamp0.png" : "lucky/lamp1.png");
        a->setPosition(screen::ref(at[i].x, at[i].y));
        m_lampsA->addChild(a);
        jb::Sprite* b = screen::sprite(even ? "lucky/lamp1.png" : "lucky/lamp0.png");
        b->setPosition(screen::ref(at[i].x, at[i].y));
        m_lampsB->addChild(b);
    }
}

// Draw order is back -6, icon -5, amount -4, all below the selector at 5, which therefore passes
// over the cells.
void LuckySpinLayer::buildCells() {
    for (const auto& cell : m_cells) {
        const int i = cell->index;
        const jb::Vec2 at = getPosByIndex(i);
        const bool special = i == 0 || i == 7 || i == 10 || i == 17;
        jb::Sprite* back = screen::sprite(special ? "lucky/button1.png" : "lucky/button0.png");
        back->setPosition(at);
        addChild(back, -6);

        jb::Sprite* icon = screen::sprite(kCellIcon[i]);
        if (cell->kind == kSword || cell->kind == kDragon) icon->setScale(0.5f);
        icon->setPosition(isPrizeCell(i) ? at : at + jb::Vec2(0, 5));
        addChild(icon, -5);

        // Hero and weapon cells carry no amount, so their icon is centred and no label follows.
        if (isPrizeCell(i)) continue;
        if (jb::LabelBMFont* amount = jb::LabelBMFont::create(numbered("x%d", cell->amount), "fonts/shuzi.fnt")) {
            amount->setScale(0.6f * gScaleX);
            amount->setPosition(at + screen::ref(0, -20));
            addChild(amount, -4);
        }
    }
}

// Built once and kept hidden; startSpin shows it when no spins are left, and the close button
// hides it again. Rows rise with the pack number: packs 0, 1 and 2 are at y 160, 240 and 320.
void LuckySpinLayer::buildBuyPanel() {
    m_buyPanel = jb::Node::create();
    m_buyPanel->setVisible(false);
    addChild(m_buyPanel, 90);
    const jb::Vec2 centre = screen::centre();
    jb::Sprite* frame = screen::sprite("fight/tipBoard.png");
    frame->setScale(0.75f);
    frame->setPosition(centre);
    m_buyPanel->addChild(frame, -10);
    jb::Sprite* board = screen::sprite("purchase/board.jpg");
    board->setScale(1.2f);
    board->setPosition(centre);
    m_buyPanel->addChild(board, -9);

    m_buyMenu = screen::emptyMenu();
    m_buyMenu->setHandlerPriority(kBuyMenuPriority);
    m_buyPanel->addChild(m_buyMenu, 1);
    auto onBuy = [this](jb::Ref* sender) { buyCount(sender); };
    for (int p = 0; p < kPackCount; ++p) {
        jb::Sprite* pack = screen::sprite(numbered("lucky/buyGambleTime%d.png", p));
        pack->setPosition(screen::ref(300, 160 + 80 * p));
        m_buyPanel->addChild(pack, 1);

        jb::Sprite* pressed = screen::tinted("public/buttonS.png", jb::Color3B(80, 80, 80));
        pressed->setScale(1.05f);
        jb::MenuItemSprite* buy = jb::MenuItemSprite::create(screen::sprite("public/buttonS.png"), pressed, onBuy);
        buy->setPosition(screen::ref(480, 160 + 80 * p));
        // buyCount gets the pack number back by subtracting kBuyTag, so tags must follow pack
        // order.
        buy->setTag(kBuyTag + p);
        m_buyMenu->addChild(buy);

        const jb::Vec2 iconAt = buy->getPosition() + screen::ref(-40, 2);
        jb::Sprite* diamond = screen::sprite("public/diamond0.png");
        diamond->setScale(0.7f);
        diamond->setPosition(iconAt);
        m_buyPanel->addChild(diamond, 40);
        if (jb::LabelBMFont* price = jb::LabelBMFont::create(std::to_string(m_packPrices[p]), "fonts/coinfont.fnt")) {
            price->setScale(kNumberScale);
            price->setPosition(iconAt + screen::ref(65, 0));
            m_buyPanel->addChild(price, 60);
        }
    }
    jb::MenuItemSprite* close = screen::button("purchase/close.png", onBuy);
    close->setPosition(screen::ref(570, 380));
    close->setTag(kBuyCloseTag);
    m_buyMenu->addChild(close);
}

void LuckySpinLayer::showCount() {
    if (m_countLabel) {
        m_countLabel->setString(std::to_string(shownCount(GameConfigData::sharedGameConfigData()->getLuckyCount())));
    }
}

void LuckySpinLayer::placeSelector(int cell) { m_selector->setPosition(selectorOn(cell)); }

// Serves both the spin and the exit button. A spin runs in a fixed order: lock the menu, draw,
// count, mark as pending, save, and only then start the selector.
void LuckySpinLayer::startSpin(jb::Ref* sender) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    if (static_cast<jb::Node*>(sender)->getTag() == kLeaveTag) {
        leave();
        return;
    }
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    if (profile->getLuckyCount() <= 0) {
        // The panel covers the spin button: the buttons under it wait until it is closed.
        m_mainMenu->setEnabled(false);
        m_buyPanel->setVisible(true);
        return;
    }
    // Locks spin, exit and the speed-up toggle together, so m_landingPasses cannot be changed by a
    // press during the run. grantReward unlocks them.
    m_mainMenu->setEnabled(false);
    m_buyPanel->setVisible(false);
    m_drawn = m_cells[drawReward(*profile)].get();
    // The lamp timer is removed and added again to change its interval; celebrate does the same to
    // return to the idle pace.
    unschedule(&LuckySpinLayer::changeBkg);
    schedule(&LuckySpinLayer::changeBkg, kFastInterval);
    countSpin();
    // The outcome is kept with the spin it costs: a game ended before the selector stops pays it
    // at the next start, and one ended before this save has not spent the spin.
    profile->setLuckPendingCell(m_drawn->index);
    profile->writeData();
    m_spinning = true;
    schedule(&LuckySpinLayer::updateSpinSpritePos);
    if (m_speedUp) jb::Director::getInstance()->getScheduler()->setTimeScale(kSpeedUpSpinScale);
}

void LuckySpinLayer::leave() {
    GameConfigData::sharedGameConfigData()->writeData();
    jb::UserDefault::instance().setBoolForKey(kSpeedUpKey, m_speedUp);
    // The scheduler outlives this screen, so a speed-up scale left on it would carry over to the
    // next one.
    jb::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    // Removed from inside its own button's callback: kept alive until the frame ends.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    if (jb::Scene* menu = MainMenu::scene()) jb::Director::getInstance()->replaceScene(menu);
}

// Called between the draw and the save in startSpin, so the spent spin and the pending reward are
// stored together.
void LuckySpinLayer::countSpin() {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    if (profile->getLuckyCount() > 0) {
        profile->addLuck(-1);
        showCount();
    }
    if (profile->getLuckTotalCount() < kCycleLength) {
        profile->addTotalLuck(1);
    } else {
        profile->setLuckTotalCount(0);
    }
}

// Moves the selector by at most one cell a call, once more than interval seconds have gathered.
// targetPasses counts arrivals at the drawn cell and picks the speed phase: quicken, quicken
// further, ease off, then brake. Arrivals count only after a step, so a spin that starts on its
// drawn cell still goes round. A normal run takes 61 to 80 steps: 1 to 20 to the first arrival and
// three more laps.
void LuckySpinLayer::updateSpinSpritePos(float dt) {
    s_run.elapsed += dt;
    if (s_run.elapsed <= s_run.interval) return;
    // c may be 20 until the wrap further down; the braking sum copes with this, as it works with
    // distances around the track.
    const int c = m_currentCell + 1;
    m_currentCell = c;
    ++s_run.steps;
    s_run.elapsed = 0;

    const bool third = s_run.steps % 3 == 0;
    switch (s_run.targetPasses) {
        case 0:
            // Every third step takes off 0.003 s, from 0.07 to 0.067 and so on, as long as the
            // result stays at 0.01 or more.
            if (third && s_run.interval - 0.003f >= 0.01f) s_run.interval -= 0.003f;
            break;
        case 1:
            if (third && s_run.interval - 0.003f >= 0.001f) s_run.interval -= 0.003f;
            break;
        case 2:
            if (third && s_run.interval + 0.004f <= 0.02f) s_run.interval += 0.004f;
            break;
        case 3: {
            // Cells still to go. Over the last six each step adds 0.03 * (6 - d) seconds: nothing
            // at 6, 0.03 at 5, up to 0.15 at 1, capped at 0.4 in all. If the target lies past cell
            // 19, 20 is added: target 2 seen from 17 gives -15 + 20 = 5. With speed-up on, the
            // selector lands on its first arrival and this phase is not reached.
            const int d = m_drawn->index - c;
            if (d >= 1 && d <= 6) {
                s_run.interval += 0.03f * (6 - d);
            } else if (d <= 0 && d + 20 >= 1 && d + 20 <= 6) {
                s_run.interval += 0.03f * (6 - (d + 20));
            }
            if (s_run.interval > 0.4f) s_run.interval = 0.4f;
            break;
        }
        default: break;
    }

    if (c > kCellCount - 1) m_currentCell = 0;
    // Must follow the wrap: with c = 20 the selector is on cell 0, and the arrival there would
    // otherwise be missed.
    if (m_currentCell == m_drawn->index) ++s_run.targetPasses;
    if (s_run.targetPasses < m_landingPasses || m_currentCell != m_drawn->index) {
        placeSelector(m_currentCell);
        ToolsFun::sharedTools()->playEffect(EFFECT_LUCK_SPIN_ROTATE);
        return;
    }
    // The timing is static, so without this reset the next spin would begin at the braked interval
    // with its passes already counted.
    s_run = Run();
    m_spinning = false;
    grantReward();
    unschedule(&LuckySpinLayer::updateSpinSpritePos);
}

// Ends a run: the selector is set on the cell, the menus are unlocked, and the reward is paid.
void LuckySpinLayer::grantReward() {
    placeSelector(m_drawn->index);
    m_mainMenu->setEnabled(true);
    m_buyMenu->setEnabled(true);
    m_currentCell = m_drawn->index;

    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    payCell(*profile, m_drawn->index);
    // Cleared before the save: a mark left in the profile would make settleCutSpin pay the same
    // spin again at the next init.
    profile->setLuckPendingCell(-1);
    profile->writeData();
    jb::debugLog("LuckySpinLayer: spin pays cell %d (kind %d, amount %d)", m_drawn->index, m_drawn->kind, m_drawn->amount);
    celebrate(m_drawn->kind);
    jb::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
}

// Coins and diamonds start a rain of about 2 seconds; other kinds show a flash with fireworks.
void LuckySpinLayer::celebrate(int kind) {
    unschedule(&LuckySpinLayer::changeBkg);
    schedule(&LuckySpinLayer::changeBkg, kIdleInterval);
    // The timer callback receives only a time step, so addCoin reads the kind from here.
    m_celebratedKind = kind;
    if (kind == kCoin || kind == kDiamond) {
        // A quick next spin can land while the last rain is falling. Dropping both timers gives
        // the new rain its full time instead of letting the old end timer cut it short.
        unschedule(&LuckySpinLayer::addCoin);
        unschedule(&LuckySpinLayer::endAddCoinEffect);
        schedule(&LuckySpinLayer::addCoin, 0.05f);
        scheduleOnce(&LuckySpinLayer::endAddCoinEffect, 2.0f);
        return;
    }
    // Keeps one flash at a time when wins follow closely.
    removeChildByTag(kFlashTag);
    jb::Node* flash = jb::Node::create();
    flash->setPosition(screen::ref(400, 280));
    addChild(flash, 11, kFlashTag);
    jb::Sprite* word = screen::sprite("lucky/rewardSur.png");
    word->setVisible(false);
    flash->addChild(word, 1, kFlashWordTag);
    // Stays 0 when the animation is not found, and the word then appears without waiting for a
    // burst.
    float burstTime = 0;
    if (jb::Animation* animation = SpriteAniManager::sharedAniManager()->getSpriteAnimationByName("upgrade_%d.png")) {
        jb::Sprite* burst = jb::Sprite::createWithSpriteFrameName("upgrade_0.png");
        if (!burst) burst = jb::Sprite::create();
        flash->addChild(burst, 0);
        burst->runAction(jb::Animate::create(animation));
        burstTime = animation->getDuration();
    }
    flash->runAction(jb::Sequence::create(jb::DelayTime::create(burstTime),
                                          jb::CallFunc::create([word] { word->setVisible(true); }),
                                          jb::DelayTime::create(0.6f), jb::RemoveSelf::create()));
    unschedule(&LuckySpinLayer::playParticleEffec);
    unschedule(&LuckySpinLayer::endParticle);
    schedule(&LuckySpinLayer::playParticleEffec, 0.08f);
    scheduleOnce(&LuckySpinLayer::endParticle, 1.5f);
}

void LuckySpinLayer::changeBkg(float) {
    const bool showA = !m_lampsA->isVisible();
    m_lampsA->setVisible(showA);
    m_lampsB->setVisible(!showA);
}

// Drops three pieces a call. Each starts at y 500 with x 0..799, falls 600 points in 1.2 seconds,
// slowly at first, then plays its sound and removes itself.
void LuckySpinLayer::addCoin(float) {
    const bool coins = m_celebratedKind == kCoin;
    for (int i = 0; i < 3; ++i) {
        jb::Sprite* piece = screen::sprite(coins ? "public/coin0.png" : "public/diamond0.png");
        piece->setScale(coins ? 0.8f : 0.75f);
        const jb::Vec2 from(static_cast<float>(lrand48() % 800), 500);
        piece->setPosition(from);
        addChild(piece, getZOrder() + 1000);
        piece->runAction(jb::Sequence::create(jb::EaseIn::create(jb::MoveTo::create(1.2f, from - jb::Vec2(0, 600)), 4),
                                              jb::CallFuncN::create([](jb::Node* node) {
                                                  ToolsFun::sharedTools()->playEffect(EFFECT_COIN_GET);
                                                  node->removeFromParentAndCleanup(true);
                                              })));
    }
}

void LuckySpinLayer::endAddCoinEffect(float) { unschedule(&LuckySpinLayer::addCoin); }

// Places one firework at x 100..799, y 60..459 and removes it after 1.2 seconds. Without the
// particle file the spin's reward is unaffected, as it was paid before the celebration.
void LuckySpinLayer::playParticleEffec(float) {
    jb::ParticleSystem* firework = jb::ParticleSystem::create("particles/reParticle.plist");
    if (!firework) return;
    const float x = 100 + static_cast<float>(lrand48() % 700);
    const float y = 60 + static_cast<float>(lrand48() % 400);
    firework->setPosition(screen::ref(x, y));
    addChild(firework, 1000011, kFireworkTag);
    ToolsFun::sharedTools()->playEffect(EFFECT_LIHUA);
    firework->runAction(jb::Sequence::create(jb::DelayTime::create(1.2f), jb::RemoveSelf::create()));
}

void LuckySpinLayer::endParticle(float) { unschedule(&LuckySpinLayer::playParticleEffec); }

// Changes the flag, the check mark and the landing passes but not the time scale, which startSpin
// applies with the next spin.
void LuckySpinLayer::canSpeedUp(jb::Ref*) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    m_speedUp = !m_speedUp;
    m_speedUpButton->getChildByTag(kCheckTag)->setVisible(m_speedUp);
    m_landingPasses = m_speedUp ? kSpeedUpPasses : kNormalPasses;
}

// Handles the three pack buttons and the close button. The panel stays open after a purchase, so
// several packs can be bought in a row; closing it is what unlocks the main menu.
void LuckySpinLayer::buyCount(jb::Ref* sender) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    const int tag = static_cast<jb::Node*>(sender)->getTag();
    // The close tag 703 comes straight after the pack tags 700..702, so a fourth pack would
    // collide with it.
    if (tag == kBuyCloseTag) {
        m_buyPanel->setVisible(false);
        m_mainMenu->setEnabled(true);
        return;
    }
    const int pack = tag - kBuyTag;
    if (pack < 0 || pack >= kPackCount) return;
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // Counts the press whether or not the purchase succeeds, while addLuckBuy below counts
    // successful ones. Both totals go out with the event.
    profile->addLuckButton(pack);
    const int price = m_packPrices[pack];
    if (price < profile->getDiamond()) {
        profile->addLuckBuy(pack);
        // Packs 0, 1 and 2 add 10, 20 and 30 spins.
        profile->addLuck(10 * (pack + 1));
        profile->setDiamond(profile->getDiamond() - price);
        profile->writeData();
    } else {
        shop::tellShortage(shop::Shortage::Diamonds);
    }
    HttpClientNode::sharedHttpClient()->eventSend(46, pack, numbered("total_%d", profile->getLuckButton(pack)),
                                                  numbered("count_%d", profile->getLuckBuy(pack)));
    showCount();
}
