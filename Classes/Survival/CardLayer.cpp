/*
 * Deals six cards when the layer is built, lets one button press turn the card the deal has
 * already picked, and grants its reward. After the press each step starts the next: freeGet,
 * showAndHide, endFlip, flipAll and endAll, until the close button removes the layer. m_deal is
 * set once in init and read by all these steps, so the pictures, the turned card and the granted
 * amount agree. The lamps blink on their own timer, apart from that chain.
 */
#include "Survival/CardLayer.h"

#include <cstdio>
#include <cstdlib>

#include "GameData/GameConfigData.h"
#include "Survival/ScreenSupport.h"
#include "actions/Actions.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

// Positions here are in the reference frame and pass through screen::ref before use. The cards
// stand 80 apart.
constexpr float kCardX[CardLayer::kCardCount] = {200, 280, 360, 440, 520, 600};
constexpr float kCardY = 280;
constexpr float kTurnTime = 0.5f;
constexpr float kEaseRate = 2;

// Indexed directly by a card's kind, so the order must stay that of CardKind.
const char* const kKindIcon[] = {"public/coin2.png", "public/diamond2.png", "public/dragon.png", "public/sword.png"};

// Scales only the width, so 0 closes a card edge-on and 1 opens it. flipAll uses the same
// kTurnTime for its delays and stays in step if the time changes.
jb::ActionInterval* turn(float scaleX) {
    return jb::EaseIn::create(jb::ScaleTo::create(kTurnTime, scaleX, 1), kEaseRate);
}

}  // namespace

// The order of the entries matters, since deal() picks by index: entry 0 is the fixed 388
// diamonds, 1 to 4 are what the winning card can hold, and 5 to 12 fill the other cards. Moving or
// inserting an entry changes what can be won.
const std::vector<CardGift>& CardLayer::giftTable() {
    static const std::vector<CardGift> table = {
        {kDiamond, 388, 388}, {kCoin, 200, 500},     {kDiamond, 1, 10},     {kDragon, 1, 1},    {kSword, 1, 1},
        {kCoin, 20000, 30000}, {kCoin, 10000, 20000}, {kCoin, 3000, 10000}, {kDiamond, 60, 100}, {kDiamond, 20, 50},
        {kDiamond, 10, 30},   {kDragon, 2, 5},       {kSword, 2, 5}};
    return table;
}

int CardLayer::drawAmount(const CardGift& gift) {
    // Equal bounds must leave here, as the modulo below would divide by zero. Otherwise the upper
    // bound itself is not reached: 1 and 10 give 1 to 9.
    if (gift.least == gift.most) return gift.least;
    return gift.least + static_cast<int>(lrand48() % (gift.most - gift.least));
}

CardDeal CardLayer::deal() {
    const std::vector<CardGift>& table = giftTable();
    CardDeal result;
    for (Card& card : result.cards) {
        // 5 plus 0 to 7 reaches entries 5 to 12, the last of the table.
        const CardGift& gift = table[5 + lrand48() % 8];
        card.kind = gift.kind;
        card.amount = drawAmount(gift);
    }
    result.winIndex = static_cast<int>(lrand48() % kCardCount);
    // The prize overwrites a card that was already filled. The filler's draws are still used up,
    // which keeps the sequence of draws the same whichever card wins.
    const CardGift& prize = table[1 + lrand48() % 4];
    result.cards[result.winIndex] = {prize.kind, drawAmount(prize)};
    // The offset is 1 to 5 around six cards, so it cannot come back to the winner. With winIndex 4
    // and a remainder of 3, (4 + 1 + 3) % 6 gives card 2.
    const int other = static_cast<int>((result.winIndex + 1 + lrand48() % 5) % kCardCount);
    result.cards[other] = {table[0].kind, table[0].least};
    return result;
}

// Runs clockwise from the top left corner: 10 along the top, 5 down the right, 9 along the bottom
// and 4 up the left make 28, with no corner counted twice. The even total lets buildLamps
// alternate two pictures by index without two equal neighbours where the ring closes.
const std::array<jb::Vec2, CardLayer::kLampCount>& CardLayer::lampPositions() {
    static const std::array<jb::Vec2, kLampCount> positions = [] {
        std::array<jb::Vec2, kLampCount> p;
        int n = 0;
        for (float x : {135, 194, 253, 312, 371, 430, 489, 548, 607, 666}) p[n++] = {x, 383};
        for (float y : {325, 267, 209, 151, 93}) p[n++] = {666, y};
        for (float x : {607, 548, 489, 430, 371, 312, 253, 194, 135}) p[n++] = {x, 93};
        for (float y : {151, 209, 267, 325}) p[n++] = {135, y};
        return p;
    }();
    return positions;
}

CardLayer* CardLayer::create() { return jb::createAutoreleased<CardLayer>(); }

bool CardLayer::init() {
    if (!Layer::init()) return false;
    // Positions and deal come before the build methods, which read both.
    for (int i = 0; i < kCardCount; ++i) m_cardPos[i] = screen::ref(kCardX[i], kCardY);
    m_deal = deal();

    // The layer claims the touches, while both menus get a priority one lower (-1001 against
    // -1000) so that their buttons are still reached.
    takeTouchesOneByOne(kTouchPriority, true);

    buildFronts();

    m_mainMenu = screen::emptyMenu();
    m_mainMenu->setHandlerPriority(kMenuPriority);
    addChild(m_mainMenu, 11);

    jb::Sprite* title = screen::sprite("end/title.png");
    title->setPosition(screen::ref(400, 400));
    addChild(title, 13);
    jb::Sprite* board = screen::sprite("end/cardBkg.png");
    board->setPosition(screen::ref(400, 240));
    addChild(board, 1);

    buildBacks();
    buildLamps();
    schedule(&CardLayer::changeBkg, 1.0f);

    m_freeButton = screen::button("purchase/get.png", [this](jb::Ref* sender) { freeGet(sender); },
                                  jb::Color3B(100, 100, 100));
    m_freeButton->setScale(0.7f);
    m_freeButton->setPosition(screen::ref(400, 170));
    m_mainMenu->addChild(m_freeButton);

    jb::Sprite* shadow = screen::sprite("public/shadow.png");
    shadow->setPosition(screen::ref(400, 240));
    addChild(shadow, -10);

    m_endPanel = jb::Node::create();
    m_endPanel->setVisible(false);
    addChild(m_endPanel, 10);
    jb::Menu* endMenu = screen::emptyMenu();
    endMenu->setHandlerPriority(kMenuPriority);
    m_endPanel->addChild(endMenu, 3);
    m_closeButton = screen::button("purchase/close1.png", [this](jb::Ref* sender) { close(sender); },
                                   jb::Color3B(100, 100, 100));
    m_closeButton->setScale(0.7f);
    m_closeButton->setPosition(screen::ref(760, 440));
    endMenu->addChild(m_closeButton, 2);
    return true;
}

void CardLayer::buildFronts() {
    for (int i = 0; i < kCardCount; ++i) {
        const Card& card = m_deal.cards[i];
        jb::Sprite* front = screen::sprite("end/cardFront.png");
        front->setPosition(m_cardPos[i]);
        front->setVisible(false);
        // Zero width is the start that turn(1) opens from. The icon and amount are children of the
        // front, so they turn with it.
        front->setScaleX(0);
        addChild(front, 5);
        m_fronts[i] = front;

        jb::Sprite* icon = screen::sprite(kKindIcon[card.kind]);
        if (card.kind == kDragon || card.kind == kSword) icon->setScale(0.6f);
        icon->setPosition(screen::ref(36, 80));
        front->addChild(icon, 1);

        char text[24];
        std::snprintf(text, sizeof text, "X%d", card.amount);
        if (jb::LabelBMFont* amount = jb::LabelBMFont::create(text, "fonts/shuzi.fnt")) {
            amount->setScale(0.5f * gScaleX);
            amount->setPosition(screen::ref(36, 40));
            front->addChild(amount, 2);
        }
    }
}

void CardLayer::buildBacks() {
    for (int i = 0; i < kCardCount; ++i) {
        jb::Sprite* back = screen::sprite("end/cardBack.png");
        back->setPosition(m_cardPos[i]);
        addChild(back, 5);
        m_backs[i] = back;

        char file[32];
        std::snprintf(file, sizeof file, "end/shadow%d.png", i);
        jb::Sprite* shadow = screen::sprite(file);
        shadow->setPosition(screen::ref(36, 64));
        back->addChild(shadow, 1);
        jb::Sprite* question = screen::sprite("end/question.png");
        question->setPosition(screen::ref(36, 64));
        back->addChild(question, 2);
    }
}

void CardLayer::buildLamps() {
    m_lampsA = jb::Node::create();
    m_lampsB = jb::Node::create();
    m_lampsB->setVisible(false);
    addChild(m_lampsA, 3);
    addChild(m_lampsB, 3);
    const auto& positions = lampPositions();
    // Both sets cover all positions with the two pictures swapped. Showing one set at a time makes
    // each lamp appear to change.
    for (int i = 0; i < kLampCount; ++i) {
        const bool even = i % 2 == 0;
        jb::Sprite* a = screen::sprite(even ? "lucky/lamp0.png" : "lucky/lamp1.png");
        a->setPosition(screen::ref(positions[i].x, positions[i].y));
        m_lampsA->addChild(a);
        jb::Sprite* b = screen::sprite(even ? "lucky/lamp1.png" : "lucky/lamp0.png");
        b->setPosition(screen::ref(positions[i].x, positions[i].y));
        m_lampsB->addChild(b);
    }
}

bool CardLayer::onTouchBegan(jb::Touch*) { return true; }

void CardLayer::changeBkg(float) {
    const bool showA = !m_lampsA->isVisible();
    m_lampsA->setVisible(showA);
    m_lampsB->setVisible(!showA);
}

void CardLayer::freeGet(jb::Ref*) {
    // Disabled before the animation starts, so a second press cannot run the chain again and grant
    // the reward twice.
    m_mainMenu->setEnabled(false);
    m_backs[m_deal.winIndex]->runAction(
        jb::Sequence::create(turn(0), jb::CallFunc::create(this, &CardLayer::showAndHide)));
}

void CardLayer::showAndHide() {
    jb::Sprite* front = m_fronts[m_deal.winIndex];
    // The back has been narrowed to zero width by now, so the swap to the equally narrow front is
    // not seen.
    m_backs[m_deal.winIndex]->setVisible(false);
    front->setVisible(true);
    front->runAction(jb::Sequence::create(turn(1), jb::CallFunc::create(this, &CardLayer::endFlip)));
}

void CardLayer::endFlip() {
    // The won card stays marked by a glow behind it, also once the other cards are turned.
    m_wonMark = screen::sprite("end/cardWon.png");
    m_wonMark->setPosition(m_cardPos[m_deal.winIndex]);
    // Depth 4 puts the glow above the board at 1 and below the cards at 5.
    addChild(m_wonMark, 4);
    m_wonMark->runAction(jb::RepeatForever::create(
        jb::Sequence::create(jb::FadeTo::create(0.6f, 140), jb::FadeTo::create(0.6f, 255))));
    // The reward is written with the profile's next save.
    grant(m_deal.cards[m_deal.winIndex]);
    scheduleOnce(&CardLayer::flipAll, 1.0f);
}

void CardLayer::grant(const Card& card) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    switch (card.kind) {
        case kCoin: profile->addCoin(card.amount); break;
        case kDiamond: profile->addDiamond(card.amount); break;
        case kDragon: profile->addDragon(card.amount); break;
        case kSword: profile->addSword(card.amount); break;
        default: break;
    }
}

void CardLayer::flipAll(float) {
    for (int i = 0; i < kCardCount; ++i) {
        if (i == m_deal.winIndex) continue;
        m_backs[i]->runAction(turn(0));
        m_fronts[i]->setVisible(true);
        // Each front waits for one turn time, so it starts to open when its back has closed. The
        // winner is skipped because it already lies open.
        m_fronts[i]->runAction(jb::Sequence::create(jb::DelayTime::create(kTurnTime), turn(1)));
    }
    // Fires when the backs have closed, while the fronts still have their own half second of
    // turning to do. The close button therefore appears during that turn.
    scheduleOnce(&CardLayer::endAll, kTurnTime);
}

void CardLayer::endAll(float) {
    for (jb::Sprite* back : m_backs) back->setVisible(false);
    m_mainMenu->setVisible(false);
    m_endPanel->setVisible(true);
}

void CardLayer::close(jb::Ref*) { removeFromParentAndCleanup(true); }
