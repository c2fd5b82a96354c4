/*
 * Ends a fight: it stores and reports the outcome first, then plays the result as a chain of
 * animations. The banner drops and fades, recover() shows the panel, the stars fly in, and a timer
 * counts the score up and may end with the record badge. m_result and m_record are fixed in init
 * and steer everything that follows. The buttons only hand control back to the fight layer, which
 * is looked up again each time and may be absent.
 */
#include "Survival/GameOver.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Fight/FightLayer.h"
#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "SpriteObject/MonsterSprite.h"
#include "Survival/CardLayer.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Scheduler.h"
#include "scene/LabelBMFont.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

constexpr int kLastLevel = GameConfigData::kLevelCount - 1;
constexpr int kSparksPerStar = 20;
constexpr int kLabelZ = 99999999;

// These are the places of the empty stars, the targets of the full ones and the points the sparks
// start from.
const jb::Vec2 kEmptyStar[3] = {{310, 370}, {400, 380}, {490, 370}};
const jb::Vec2 kFullStarStart[3] = {{50, 800}, {400, 900}, {750, 800}};
constexpr float kScreenTop = 480;
constexpr float kBannerStart = 500;
// The badge lands between the coins row and the score row, on the right: clear of both however
// long the score (on the coins row it covered the coins).
const jb::Vec2 kBadgeEnd = {550, 230};

// Folds each value other than 1 into kind 0, so lookups and comparisons deal with just two kinds.
int kindOf(int gameKind) { return gameKind == 1 ? 1 : 0; }

// The fight of that kind; a missing one is logged with what was asked of it.
FightLayer* fightOf(int gameKind, const char* need) {
    return FightLayer::sharedFightLayer(kindOf(gameKind), "GameOver", std::string("for ") + need);
}

jb::LabelBMFont* addLabel(jb::Node* parent, const jb::Vec2& at, float scale) {
    jb::LabelBMFont* label = jb::LabelBMFont::create("0", "fonts/coinfont.fnt");
    // Callers must allow for a null label, which they keep as the member and test before setting
    // text.
    if (!label) return nullptr;
    label->setScale(scale * gScaleX);
    label->setPosition(screen::ref(at.x, at.y));
    parent->addChild(label, kLabelZ);
    return label;
}

void report(int kind, int value, const std::string& text1, const std::string& text2) {
    HttpClientNode::sharedHttpClient()->eventSend(kind, value, text1, text2);
}

}  // namespace

GameOver* GameOver::create() {
    // Without a fight of the current kind the default result is used, so the screen still opens.
    FightResult result;
    if (FightLayer* fight = fightOf(GameConfigData::sharedGameConfigData()->getGameKind(), "the result"))
        result = fight->getResult();
    return createWithResult(result);
}

GameOver* GameOver::createWithResult(const FightResult& result) { return jb::createAutoreleased<GameOver>(result); }

bool GameOver::init(const FightResult& result) {
    if (!Layer::init()) return false;
    ToolsFun* tools = ToolsFun::sharedTools();
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    tools->playEffect(EFFECT_TIP_IN);
    profile->setPause(true);
    m_gameKind = profile->getGameKind();
    m_result = result;
    // Survival has no star rating of its own. The three stars set here give it the win sound, the
    // coins text, the enabled next button and the star animation below.
    if (m_gameKind == 1) m_result.stars = 3;
    if (m_result.stars > 0) tools->playEffect(EFFECT_WIN);

    m_panel = jb::Node::create();
    // Stays hidden until recover(), so the buttons are not shown while the banner plays.
    m_panel->setVisible(false);
    addChild(m_panel, 1);
    m_menu = screen::emptyMenu();
    m_panel->addChild(m_menu, 1);

    initPanel();
    // Recorded before any animation starts, so the outcome is saved even if the screen goes away
    // early. recover() and countScore() later read what was decided here.
    m_record = recordResult(m_gameKind, m_result);
    showBanner();
    return true;
}

// Compares with the stored values before overwriting them, since newRecord and firstWin describe
// the profile as it was. Both kinds share the single save at the end.
ResultRecord GameOver::recordResult(int gameKind, const FightResult& result) {
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    ResultRecord record;
    const std::string score = "score_" + std::to_string(result.score);
    const std::string coins = "coin_" + std::to_string(result.coins);
    if (gameKind == 1) {
        // An equal score is not a record.
        record.newRecord = result.score > profile->getSurvivalScore();
        profile->addCoin(result.coins);
        if (record.newRecord) {
            if (profile->getSurvivalLevel() < result.stage) profile->setSurvivalLevel(result.stage);
            profile->setSurvivalScore(result.score);
        }
        report(8, GameConfigData::kSurvivalSlot, score, coins);
    } else {
        const int level = profile->getCurLevel();
        record.newRecord = result.score > profile->getCurLevelScore();
        if (result.stars <= 0) {
            // Raised before it is read, so the reported count includes this defeat.
            profile->addLevelDead(level);
            report(7, level, "count_" + std::to_string(profile->getLevelDead(level)), score);
        } else {
            profile->addCoin(result.coins);
            const int unlocked = profile->getMaxUnLockLevel();
            // Only a win on the newest unlocked level opens another; replaying an earlier one
            // changes nothing. With 5 unlocked, winning level 5 unlocks and winning level 3 does
            // not. The last level has nothing after it to open.
            if (unlocked < kLastLevel && unlocked == level) profile->setMaxUnLockLevel();
            // Read before the star record below changes it.
            record.firstWin = profile->getCurLevelStar() == 0;
            if (profile->getCurLevelStar() < result.stars) profile->setCurLevelStar(result.stars);
            if (record.newRecord) profile->setCureLevelScore(result.score);
            report(8, level, score, coins);
        }
    }
    profile->writeData();
    return record;
}

void GameOver::initPanel() {
    jb::Sprite* board = screen::sprite("end/board.png");
    board->setPosition(screen::centre());
    m_panel->addChild(board, -10);

    m_scoreLabel = addLabel(m_panel, {400, 180}, 0.4f);
    m_coinLabel = addLabel(m_panel, {430, 275}, 0.3f);
    // After a defeat the label keeps its initial "0", matching recordResult, which adds no coins
    // then.
    if (m_coinLabel && m_result.stars > 0) m_coinLabel->setString(std::to_string(m_result.coins));

    // One handler serves the three buttons, and menuCall tells them apart by tag.
    const auto call = [this](jb::Ref* sender) { menuCall(sender); };
    jb::MenuItemSprite* toMenu = screen::button("end/toMenu.png", call);
    toMenu->setPosition(screen::ref(260, 85));
    m_menu->addChild(toMenu, 10, kTagMenu);
    jb::MenuItemSprite* retry = screen::button("end/retry.png", call);
    retry->setPosition(screen::ref(400, 85));
    m_menu->addChild(retry, 10, kTagRetry);
    jb::MenuItemSprite* next = screen::buttonWithDisabled("end/next.png", call, jb::Color3B(50, 50, 50));
    next->setPosition(screen::ref(540, 85));
    next->setEnabled(m_result.stars >= 1);
    m_menu->addChild(next, 10, kTagNext);
}

void GameOver::showBanner() {
    // A survival run always ends with its three stars, but it is over, not cleared: its own banner.
    m_banner = screen::sprite(m_gameKind == 1       ? "end/runOver.png"
                              : m_result.stars < 1 ? "end/fail.png"
                                                    : "end/success.png");
    // It drops in from just above the screen, so no part of it shows cut at the top edge first.
    const float above = kScreenTop + m_banner->getContentSize().height / 2 / gScaleY;
    // Half the banner's height is divided by gScaleY to bring it into reference units. At a scale
    // of 1, a height of 100 gives 480 + 50 = 530 as the start, while a height of 30 gives 495 and
    // the minimum of 500 is taken.
    m_banner->setPosition(screen::ref(400, std::max(kBannerStart, above)));
    addChild(m_banner, 10);
    const float times[5] = {0.5f, 0.2f, 0.1f, 0.05f, 0.05f};
    // The banner falls past its resting height of 300 and swings around it in shrinking steps. The
    // moves take 0.9 seconds and the fade 1.5, so recover() runs about 2.4 seconds after the
    // start.
    const float heights[5] = {280, 320, 290, 310, 300};
    std::vector<jb::FiniteTimeAction*> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(jb::MoveTo::create(times[i], screen::ref(400, heights[i])));
    steps.push_back(jb::FadeOut::create(1.5f));
    // This callback is what brings up the panel; without it the screen would stay without buttons.
    steps.push_back(jb::CallFunc::create(this, &GameOver::recover));
    m_banner->runAction(jb::Sequence::create(steps));
}

void GameOver::recover() {
    m_panel->setVisible(true);
    if (m_gameKind == 0) {
        if (FightLayer* fight = fightOf(m_gameKind, "clearing")) {
            fight->clearPatch();
            fight->clearAll();
        }
        GameConfigData* profile = GameConfigData::sharedGameConfigData();
        // The gift needs a won level 0 and a firstGift of exactly 1. The result buttons are
        // disabled while it is open, and newGift() enables them again.
        if (profile->getCurLevel() == 0 && m_result.stars > 0 && profile->getFirstData().firstGift == 1) {
            m_menu->setEnabled(false);
            createGift();
        }
    }
    showStars();
    schedule(&GameOver::countScore, kCountInterval);
    // The gift and the cards can open together on the first win of level 0. The cards lie at depth
    // 1000 over the gift at 100, so they are dealt with first.
    if (m_record.firstWin) createCard();
}

void GameOver::showStars() {
    for (int i = 0; i < 3; ++i) {
        jb::Sprite* empty = screen::sprite("end/star" + std::to_string(i) + "_0.png");
        empty->setPosition(screen::ref(kEmptyStar[i].x, kEmptyStar[i].y));
        m_panel->addChild(empty, 0);
    }
    jb::Sprite* full[3];
    for (int i = 0; i < 3; ++i) {
        full[i] = screen::sprite("end/star" + std::to_string(i) + "_1.png");
        full[i]->setVisible(false);
        full[i]->setScale(4.0f);
        full[i]->setPosition(screen::ref(kFullStarStart[i].x, kFullStarStart[i].y));
        m_panel->addChild(full[i], 1, kFirstStarTag + i);
    }
    // A defeat gets no spark batch. If the batch cannot be created, showSparks() returns at once
    // and the stars still fly in.
    if (m_result.stars > 0) {
        m_sparks = jb::SpriteBatchNode::create("end/effect.png", 29);
        if (m_sparks) {
            m_sparks->setPosition(0, 0);
            m_panel->addChild(m_sparks, -1);
        }
    }
    // The stars start 0.3 seconds apart and each flies for 0.3, landing at 0.3, 0.6 and 0.9
    // seconds before a short swell. The bound of 3 protects the arrays from a larger star count.
    for (int i = 0; i < m_result.stars && i < 3; ++i) {
        const jb::Vec2 target = screen::ref(kEmptyStar[i].x, kEmptyStar[i].y);
        full[i]->runAction(jb::Sequence::create(
            jb::DelayTime::create(i * 0.3f),
            jb::Spawn::create(jb::MoveTo::create(0.3f, target), jb::ScaleTo::create(0.3f, 1.0f)),
            jb::ScaleTo::create(0.2f, 1.5f), jb::ScaleTo::create(0.2f, 1.0f)));
        full[i]->setVisible(true);
        showSparks(i);
    }
}

void GameOver::showSparks(int star) {
    if (!m_sparks) return;
    // Each burst starts 0.1 seconds before its star lands, so these delays must follow the timing
    // in showStars().
    const float delays[3] = {0.2f, 0.5f, 0.8f};
    const jb::Vec2 from = screen::ref(kEmptyStar[star].x, kEmptyStar[star].y);
    for (int n = 0; n < kSparksPerStar; ++n) {
        const float speed = 600 + static_cast<float>(lrand48() % 400);
        float angle = 0;
        // The outer stars spray into opposite quarters, 90 to 179 degrees for the first and 0 to
        // 89 for the last, while the middle one covers 0 to 179. Speeds run from 600 to 999.
        switch (star) {
            case 0: angle = 90 + static_cast<float>(lrand48() % 90); break;
            case 1: angle = static_cast<float>(lrand48() % 180); break;
            default: angle = static_cast<float>(lrand48() % 90); break;
        }
        jb::Sprite* spark = jb::Sprite::createWithTexture(m_sparks->getTexture());
        spark->setScale(0.3f);
        spark->setPosition(from);
        m_sparks->addChild(spark, -1);
        // The last step passes the spark to remove(), so finished sparks don't pile up in the
        // batch.
        spark->runAction(jb::Sequence::create(
            jb::DelayTime::create(delays[star]),
            jb::Spawn::create(MoveBySpeed::create(speed, angle, -100), jb::RotateBy::create(5, 1000)),
            jb::CallFuncN::create(this, &GameOver::remove)));
    }
}

void GameOver::remove(jb::Node* node) { node->removeFromParentAndCleanup(true); }

int GameOver::currentScore() const {
    const FightLayer* fight = FightLayer::sharedFightLayer();
    // The kind is compared too, so a fight of the other kind cannot supply the score. The recorded
    // result is the fallback.
    if (fight && fight->gameKind() == kindOf(m_gameKind)) return fight->getCurScore();
    return m_result.score;
}

void GameOver::countScore(float) {
    const int target = currentScore();
    if (m_shownScore < target) {
        // Aims at about 30 ticks whatever the score, and the added 1 keeps scores below 30 moving.
        // For 3000 the step is 101: tick 30 shows 3030, and tick 31 sets it back to exactly 3000.
        m_shownScore += target / 30 + 1;
    } else {
        m_shownScore = target;
        // Stopping the timer here also ensures that the badge is created once.
        unschedule(&GameOver::countScore);
        if (m_record.newRecord) showBadge();
    }
    if (m_scoreLabel) m_scoreLabel->setString(std::to_string(m_shownScore));
}

void GameOver::showBadge() {
    m_badge = screen::sprite("end/newS.png");
    m_badge->setPosition(screen::ref(700, 400));
    m_badge->setScale(4.0f);
    // Depth 20 keeps the badge above the panel at 1 and the banner at 10. The shake follows as it
    // lands.
    addChild(m_badge, 20);
    m_badge->runAction(jb::Sequence::create(
        jb::Spawn::create(jb::MoveTo::create(0.4f, screen::ref(kBadgeEnd.x, kBadgeEnd.y)),
                          jb::ScaleTo::create(0.4f, 1.0f)),
        jb::CallFunc::create(this, &GameOver::shakeEnd)));
}

void GameOver::shakeEnd() {
    if (FightLayer* fight = fightOf(m_gameKind, "the shake")) fight->shake(0.6f, 6, 0.02f);
}

void GameOver::createGift() {
    jb::Node* gift = jb::Node::create();
    // Starts above its resting place and drops to 0, bouncing as the banner does. The picture and
    // button are children and travel along.
    gift->setPosition(screen::ref(0, 450));
    addChild(gift, 100, kTagGift);
    jb::Sprite* picture = screen::sprite("tip/tip20.png");
    picture->setPosition(screen::ref(400, 240));
    gift->addChild(picture, -1);
    jb::Menu* menu = screen::emptyMenu();
    gift->addChild(menu);
    jb::MenuItemSprite* take = screen::button("purchase/freeGet.png", [this](jb::Ref* sender) { newGift(sender); });
    take->setPosition(screen::ref(400, 70));
    menu->addChild(take, 0, kTagGiftButton);

    const float times[5] = {0.5f, 0.2f, 0.1f, 0.05f, 0.05f};
    const float heights[5] = {-40, 20, -10, 5, 0};
    std::vector<jb::FiniteTimeAction*> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(jb::MoveTo::create(times[i], screen::ref(0, heights[i])));
    gift->runAction(jb::Sequence::create(steps));
}

void GameOver::newGift(jb::Ref*) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    if (m_gameKind == 0) {
        GameConfigData* profile = GameConfigData::sharedGameConfigData();
        profile->addDiamond(20);
        profile->addDragon(1);
        profile->addSword(1);
        // Goes into the same save as the items, so the rewards and this change are written
        // together.
        profile->subFirstByIndex(1);
        profile->writeData();
        if (FightLayer* fight = fightOf(m_gameKind, "the item counters")) fight->updateItem();
    }
    // kTagGift has the same value as kTagMenu. They don't clash, because this looks among the
    // layer's own children, while the menu button is a child of m_menu.
    removeChildByTag(kTagGift);
    m_menu->setEnabled(true);
}

void GameOver::createCard() {
    if (CardLayer* card = CardLayer::create()) {
        card->setPosition(0, 0);
        addChild(card, 1000);
    }
}

void GameOver::menuCall(jb::Ref* sender) {
    ToolsFun::sharedTools()->playEffect(EFFECT_BUTTON);
    // Time scale belongs to the shared scheduler and outlives this screen, so it is reset before
    // any of the exits.
    jb::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    switch (static_cast<jb::Node*>(sender)->getTag()) {
        case kTagMenu: back(); break;
        case kTagRetry: retryGame(); break;
        case kTagNext: resume(); break;
        default: break;
    }
}

void GameOver::back() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    if (FightLayer* fight = fightOf(m_gameKind, "quitting")) fight->quitLevel();
}

void GameOver::retryGame() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    if (FightLayer* fight = fightOf(m_gameKind, "retrying")) fight->retryLevel();
}

void GameOver::resume() {
    ToolsFun::sharedTools()->playEffect(EFFECT_TIP_OUT);
    // Survival has no next level, so this button leaves the fight just as back() does.
    if (m_gameKind == 1) {
        if (FightLayer* fight = fightOf(m_gameKind, "quitting")) fight->quitLevel();
        return;
    }
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    // The new current level is set before the fight is left. On the last level it stays as it is.
    if (profile->getCurLevel() <= kLastLevel - 1) profile->setCurLevel(profile->getCurLevel() + 1);
    if (FightLayer* fight = fightOf(m_gameKind, "the next level")) fight->quitLevel();
}
