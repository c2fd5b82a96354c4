/*
 * Shows the path of daily rewards and pays the step the profile has reached. The shared table
 * gives kinds, amounts and reference positions; init copies it with positions converted to the
 * screen, and the path, cells and highlight are placed from that copy. Collecting an ordinary step
 * pays, stores and closes in one go. The gift step instead opens a second panel over the dialog,
 * and that panel's own button does the paying and storing. Both routes store today's date with the
 * next step, and that date later decides whether the dialog is due.
 */
#include "Menus/DailyLogin.h"

#include <cstdio>
#include <cstdlib>

#include "GameData/GameConfigData.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "base/Log.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

// Indexed by step, in the order of rewardTable: changing a reward's kind there needs its picture
// changed here too.
const char* const kIcon[DailyLogin::kStepCount] = {"public/coin2.png",    "public/diamond0.png", "public/sword.png",
                                                    "public/dragon.png",  "public/diamond1.png", "public/coin3.png",
                                                    "public/diamond2.png", "lucky/gift.png"};
// The cell picture behind each step before the gift.
const int kButtonStyle[DailyLogin::kGiftStep] = {0, 0, 1, 1, 0, 0, 1};

// The format must take exactly one int. Results longer than 47 characters are cut off.
std::string numbered(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Text that does not start with a number gives 0.
int today(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

// The path runs right along y 315 for steps 0 to 4, drops to step 5 at the same x, then runs back
// left along y 200 to the gift. The gift's amount of 1 is not what is paid: diaGift adds
// kGiftDiamonds.
const std::array<DailyReward, DailyLogin::kStepCount>& DailyLogin::rewardTable() {
    static const std::array<DailyReward, kStepCount> table = {{
        {kCoin, 1000, {220, 315}},
        {kDiamond, 28, {310, 315}},
        {kSword, 10, {400, 315}},
        {kDragon, 10, {490, 315}},
        {kDiamond, 36, {580, 315}},
        {kCoin, 8000, {580, 200}},
        {kDiamond, 66, {490, 200}},
        {kGift, 1, {400, 200}},
    }};
    return table;
}

// Any difference counts, so 6/1 is due after a stored 5/31 although its day number is smaller.
bool DailyLogin::isDue(const DailyData& stored, int todayMonth, int todayDay) {
    return stored.month != todayMonth || stored.day != todayDay;
}

bool DailyLogin::isDueToday() {
    ToolsFun* tools = ToolsFun::sharedTools();
    return isDue(*GameConfigData::sharedGameConfigData()->getDailyData(), today(tools->getSystemMonth()),
                 today(tools->getSystemData()));
}

int DailyLogin::shownStep(int storedIndex) {
    if (storedIndex < 0) return 0;
    return storedIndex < kStepCount ? storedIndex : -1;
}

DailyLogin* DailyLogin::create() { return jb::createAutoreleased<DailyLogin>(); }

bool DailyLogin::init() {
    if (!Layer::init()) return false;
    // Has to come before buildPath, buildSteps and setCurrentReward, which read m_rewards as
    // screen positions.
    for (int i = 0; i < kStepCount; ++i) {
        m_rewards[i] = rewardTable()[i];
        m_rewards[i].position = screen::ref(m_rewards[i].position.x, m_rewards[i].position.y);
    }
    takeTouchesOneByOne(kTouchPriority, true);

    jb::Sprite* board = screen::sprite("daily/bkg.png");
    board->setPosition(screen::centre());
    addChild(board, -1);

    buildPath();
    buildSteps();

    m_menu = screen::emptyMenu();
    // Ahead of the layer's own -250, so the button gets its touch before the layer swallows it.
    m_menu->setHandlerPriority(kMenuPriority);
    addChild(m_menu);
    jb::MenuItemSprite* collect = screen::button("purchase/get.png", [this](jb::Ref* sender) { gainReward(sender); },
                                                 jb::Color3B(100, 100, 100));
    collect->setPosition(screen::ref(400, 85));
    m_menu->addChild(collect);

    setCurrentReward();
    const DailyData& stored = *GameConfigData::sharedGameConfigData()->getDailyData();
    jb::debugLog("DailyLogin: opens on step %d (last collected %d/%d)", stored.index, stored.month, stored.day);
    return true;
}

void DailyLogin::buildPath() {
    const jb::Texture2D* tip = jb::Director::getInstance()->getTextureCache()->addImage("daily/tip.png");
    const float w = tip ? tip->getContentSize().width : 0;
    if (w <= 0) return;   // no tile picture: the path is left out
    auto row = [this, w](const jb::Vec2& from, float distance, bool down) {
        // The tile count rounds up: a distance of 100 with tiles 40 wide gives 2.5, so i runs over
        // 0, 1 and 2. The last tile may reach past the end point, where the cell is drawn over it.
        for (int i = 0; i < distance / w; ++i) {
            jb::Sprite* tile = screen::sprite("daily/tip.png");
            if (down) {
                tile->setRotation(90);
                tile->setPosition(from + jb::Vec2(0, i * w));
            } else {
                tile->setPosition(from + jb::Vec2(i * w, 0));
            }
            addChild(tile, 0);
        }
    };
    // A row is laid only rightwards or upwards, so each starts at its left or lower end. The lower
    // row therefore runs from the gift back to step 5, against the order of collecting.
    const auto& at = m_rewards;
    row(at[0].position, at[4].position.x - at[0].position.x, false);
    row(at[7].position, at[5].position.x - at[7].position.x, false);
    row(at[5].position, at[4].position.y - at[5].position.y, true);
}

void DailyLogin::buildSteps() {
    for (int step = 0; step < kGiftStep; ++step) {
        const jb::Vec2 at = m_rewards[step].position;
        jb::Sprite* cell = screen::sprite(numbered("lucky/button%d.png", kButtonStyle[step]));
        cell->setPosition(at);
        addChild(cell, 3);

        jb::Sprite* icon = screen::sprite(kIcon[step]);
        const bool item = m_rewards[step].kind == kSword || m_rewards[step].kind == kDragon;
        if (item) icon->setScale(0.5f);
        // Coin and diamond icons sit 5 units higher to leave room for the amount 20 units below
        // the centre; the half-size item pictures stay centred.
        icon->setPosition(item ? at : at + screen::ref(0, 5));
        addChild(icon, 4);

        if (jb::LabelBMFont* amount = jb::LabelBMFont::create(numbered("x%d", m_rewards[step].amount), "fonts/shuzi.fnt")) {
            amount->setScale(0.6f * gScaleX);
            amount->setPosition(at + screen::ref(0, -20));
            addChild(amount, 5);
        }

        jb::Sprite* label = screen::sprite(numbered("daily/label%d.png", step));
        label->setPosition(at - screen::ref(0, 50));
        addChild(label, 3);
    }
    jb::Sprite* gift = screen::sprite(kIcon[kGiftStep]);
    gift->setPosition(m_rewards[kGiftStep].position);
    addChild(gift, 3);
    jb::Sprite* label = screen::sprite(numbered("daily/label%d.png", kGiftStep));
    // The gift's label stands to the left of its picture, not below it as with the other steps.
    label->setPosition(screen::ref(248, 200));
    addChild(label, 3);
}

// Creates the highlight on the first call and only moves or hides it later, so it can be called
// again. It shares z 3 with the cells and is added after them, which draws it over a cell but
// under the icon at z 4.
void DailyLogin::setCurrentReward() {
    if (!m_selector) {
        m_selector = screen::sprite("lucky/select.png");
        addChild(m_selector, 3);
    }
    const int step = shownStep(GameConfigData::sharedGameConfigData()->getDailyData()->index);
    // A damaged save's step beyond the path collects nothing: no step is highlighted.
    m_selector->setVisible(step >= 0);
    if (step >= 0) m_selector->setPosition(m_rewards[step].position);
}

bool DailyLogin::onTouchBegan(jb::Touch*) { return true; }

// A negative index collects step 0, as shownStep displays it. An index of 8 or more pays nothing
// but is brought back onto the path: 9 becomes 1 here and is stored as 2, so the next visit has a
// valid step.
void DailyLogin::gainReward(jb::Ref*) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    int step = profile->getDailyData()->index;
    if (step < 0) step = 0;
    if (step < kStepCount) {
        const DailyReward& reward = m_rewards[step];
        switch (reward.kind) {
            case kCoin: profile->addCoin(reward.amount); break;
            case kDiamond: profile->addDiamond(reward.amount); break;
            case kSword: profile->addSword(reward.amount); break;
            case kDragon: profile->addDragon(reward.amount); break;
            case kGift: createDiamondGif(); return;   // the date is stored when the gift is taken
        }
    } else {
        step -= kStepCount;
    }
    ToolsFun* tools = ToolsFun::sharedTools();
    // Step 6 stores 7, so the gift is next. The gift step itself returned above, and diaGift
    // stores its 0.
    profile->setDailyData(today(tools->getSystemMonth()), today(tools->getSystemData()), (step + 1) % kStepCount);
    profile->writeData();
    close();
}

// The main menu is disabled first, so the step cannot be collected again under the panel. The gift
// node stays at the layer's origin, which is why its children use plain screen positions.
void DailyLogin::createDiamondGif() {
    m_menu->setEnabled(false);
    m_gift = jb::Node::create();
    addChild(m_gift, 100);

    const jb::Vec2 centre = screen::centre();
    jb::Sprite* frame = screen::sprite("fight/tipBoard.png");
    frame->setScale(0.65f);
    frame->setPosition(centre);
    m_gift->addChild(frame, -10);
    jb::Sprite* board = screen::sprite("purchase/board.jpg");
    board->setPosition(centre);
    m_gift->addChild(board, -9);
    jb::Sprite* title = screen::sprite("purchase/gongxi.png");
    title->setPosition(screen::ref(400, 330));
    m_gift->addChild(title, -2, kGiftTag);
    jb::Sprite* box = screen::sprite("purchase/diamondGift.png");
    box->setPosition(screen::ref(400, 290));
    m_gift->addChild(box, -2, kGiftTag);
    if (jb::LabelBMFont* amount = jb::LabelBMFont::create(numbered("X%d", kGiftDiamonds), "fonts/shuzi.fnt")) {
        amount->setScale(gScaleX);
        amount->setPosition(screen::ref(450, 220));
        m_gift->addChild(amount, 0);
    }
    jb::Sprite* diamond = screen::sprite("public/diamond1.png");
    diamond->setPosition(screen::ref(350, 220));
    m_gift->addChild(diamond, 0);
    jb::Sprite* ribbon = screen::sprite("purchase/give.png");
    ribbon->setPosition(screen::ref(550, 360));
    m_gift->addChild(ribbon, 10);

    // The dialog's GET button stays in place, only disabled; the footer holding GET FREE covers it so
    // the gift does not show a second, dead button peeking out beneath its own.
    jb::Sprite* footer = screen::sprite("daily/giftBase.png");
    footer->setPosition(screen::ref(400, 85));
    m_gift->addChild(footer, -8, kGiftFooterTag);

    jb::Menu* menu = screen::emptyMenu();
    menu->setHandlerPriority(kMenuPriority);
    m_gift->addChild(menu, 15);
    jb::MenuItemSprite* take = screen::button("purchase/freeGet.png", [this](jb::Ref* sender) { diaGift(sender); });
    take->setPosition(screen::ref(400, 100));
    take->setTag(kGiftButtonTag);
    menu->addChild(take);
}

// Step 0 starts the path over. Date and diamonds are both set before the single write, so they are
// saved together.
void DailyLogin::diaGift(jb::Ref*) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    ToolsFun* tools = ToolsFun::sharedTools();
    profile->setDailyData(today(tools->getSystemMonth()), today(tools->getSystemData()), 0);
    profile->addDiamond(kGiftDiamonds);
    profile->writeData();
    close();
}

// The opener is told while the dialog is still its child, since getParent is needed to find it. A
// parent that is not a DailyLoginOpener, or no parent, just skips the call.
void DailyLogin::close() {
    ToolsFun* tools = ToolsFun::sharedTools();
    tools->playEffect(EFFECT_TIP_OUT);
    if (auto* opener = dynamic_cast<DailyLoginOpener*>(getParent())) opener->backFromDailyLogin();
    // Removed from inside its own button's callback: kept alive until the frame ends.
    retain();
    autorelease();
    removeFromParent();
    tools->playEffect(EFFECT_BUTTON);
}
