/*
 * Plays the game by injecting touches with one touch id, from a step the scheduler runs ahead of
 * the other updates. Each step first books the previous frame's timings, then either plays the
 * fight or looks for a button on the running scene. In a fight the planner's queued stroke step or
 * an item tap goes out first, and only then is the screen read to plan the next frame. Elsewhere a
 * button has to stay the choice for its whole dwell before the finger goes down on it. Both sides
 * share one finger, so a switch between them lifts what the other left down.
 */
#include "AutoPlay/AutoPlayer.h"

#include <algorithm>
#include <chrono>

#include "AutoPlay/FightView.h"
#include "AutoPlay/MenuWalk.h"
#include "AutoPlay/ScreenReading.h"
#include "AutoPlay/WheelHabit.h"
#include "Fight/CountLayer.h"
#include "Fight/FightLayer.h"
#include "Fight/GameLayer.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/CardLayer.h"
#include "Survival/GameOver.h"
#include "Survival/PauseLayer.h"
#include "Survival/TipLayer.h"
#include "app/Director.h"
#include "base/Report.h"
#include "app/FrameReport.h"
#include "base/Scheduler.h"
#include "input/TouchDispatcher.h"
#include "scene/Menu.h"
#include "scene/Scene.h"

using namespace screenread;

namespace {

// Frames a player looks at a screen before pressing its button.
struct Dwell {
    int tip, gift, card, result, pause, shop;
};
constexpr Dwell kGoodDwell{30, 30, 40, 120, 60, 40};
constexpr Dwell kCasualDwell{70, 60, 80, 200, 90, 90};
constexpr menuwalk::Dwell kGoodMenuDwell{40, 25, 60};
constexpr menuwalk::Dwell kCasualMenuDwell{90, 60, 120};
// Frames a player looks at the wheel (and at what a spin paid) before pressing again.
constexpr int kGoodWheelDwell = 40;
constexpr int kCasualWheelDwell = 100;
constexpr int kTapFrames = 3;   // from finger down to finger up

}  // namespace

AutoPlayer::AutoPlayer(Style style, uint32_t seed) : m_planner(style, seed) {
    m_seen.reserve(64);
    m_buttons.reserve(8);
    // Room for 8192 frames, a good two minutes at 60 a second, so that growing these vectors does
    // not fall into the times being measured before then.
    for (auto* v : {&m_botMs, &m_fightUpdateMs, &m_fightDrawMs, &m_fightPresentMs}) v->reserve(8192);
    for (auto* v : {&m_fightDrawCalls, &m_fightTriangles, &m_fightFrameMs, &m_fightFrameWallMs}) v->reserve(8192);
    // Before every other update (the action manager's aside), so the touches of a frame reach
    // the fight before its cut tests, as the window's input does.
    jb::Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { step(dt); }, this,
                                                               jb::Scheduler::kPrioritySystem + 1);
    // The lambda reads live members through this, so the section has to be removed before the
    // player is gone.
    jb::Report::instance().setSection("autoplay", [this] {
        const BladePlanner::Stats& s = m_planner.stats();
        nlohmann::ordered_json section{{"style", m_planner.style() == Style::Good ? "on" : "casual"},
                                        {"strokes", s.strokes}, {"rubPasses", s.rubPasses},
                                        {"escapes", s.escapes}, {"skipped", s.skipped}, {"missed", s.missed},
                                        {"taps", m_taps}, {"fightFrames", m_botMs.size()},
                                        {"botMs", jb::summarize(m_botMs)},
                                        {"fightUpdateMs", jb::summarize(m_fightUpdateMs)},
                                        {"fightDrawMs", jb::summarize(m_fightDrawMs)},
                                        {"fightDrawCalls", jb::summarize(m_fightDrawCalls)},
                                        {"fightTriangles", jb::summarize(m_fightTriangles)},
                                        {"fightFrameMs", jb::summarize(m_fightFrameMs)},
                                        {"fightFrameWallMs", jb::summarize(m_fightFrameWallMs)},
                                        {"items", {{"dragon", m_items.dragonsUsed()}, {"sword", m_items.swordsUsed()}}}};
        if (!m_fightPresentMs.empty()) section["fightPresentMs"] = jb::summarize(m_fightPresentMs);
        return section;
    });
}

// Both the scheduler and the report hold lambdas that capture this; leaving either registered
// would let it run on a destroyed object.
AutoPlayer::~AutoPlayer() {
    jb::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    jb::Report::instance().removeSection("autoplay");
}

// Must run before step() overwrites m_lastPlayed and m_lastInFight, which still describe the frame
// whose figures are read here.
void AutoPlayer::recordFrame() {
    const auto now = std::chrono::steady_clock::now();
    const jb::FrameStats& stats = jb::Director::getInstance()->stats();
    if (!stats.updateMs.empty() && !stats.drawMs.empty()) {
        const float botMs = m_lastPlayed ? m_lastBotMs : 0.f;
        // The bot's step runs inside the measured update, so its share is taken out: 5 ms of
        // update with 1.2 ms of bot counts as 3.8 ms. The two come from separate measurements,
        // hence the floor at zero.
        const float updateMs = std::max(0.f, stats.updateMs.back() - botMs);
        if (m_lastPlayed) {
            m_fightUpdateMs.push_back(updateMs);
            m_fightDrawMs.push_back(stats.drawMs.back());
            // Without a new sample since the last step, back() would be an older frame's time and
            // be counted twice.
            if (stats.presentMs.size() > m_presentsSeen) m_fightPresentMs.push_back(stats.presentMs.back());
            if (!stats.drawCalls.empty()) m_fightDrawCalls.push_back(float(stats.drawCalls.back()));
            if (!stats.triangles.empty()) m_fightTriangles.push_back(float(stats.triangles.back()));
        }
        if (m_lastInFight) {
            m_fightFrameMs.push_back(updateMs + stats.drawMs.back());
            // From the start of one step to the start of the next. m_lastInFight is false on the
            // first step, so the unset m_lastStepAt is not used.
            m_fightFrameWallMs.push_back(std::chrono::duration<float, std::milli>(now - m_lastStepAt).count());
        }
    }
    // Kept up outside fights too, so that presents of menu frames are not taken for the fight's.
    m_presentsSeen = stats.presentMs.size();
    m_lastStepAt = now;
}

void AutoPlayer::step(float) {
    ++m_frame;
    jb::Director* director = jb::Director::getInstance();
    recordFrame();
    FightLayer* fight = FightLayer::sharedFightLayer();
    // Wider than playing(): a paused fight still counts as in the fight, so its item habit is not
    // told to leave.
    m_lastInFight = fight && fight->isStarted() && !fight->isEnded();
    if (!m_lastInFight) m_items.leave();
    m_lastPlayed = playing(fight);
    if (m_lastPlayed) {
        const auto start = std::chrono::steady_clock::now();
        // Lifts a tap left from a screen, or the item tapped on the previous frame. It has to come
        // before playFight, which may put the same touch id down again in this very frame.
        if (m_tapDown >= 0) {
            director->getTouchDispatcher().injectTouchUp(kTouchId, m_tapAt.x, m_tapAt.y);
            m_tapDown = -1;
        }
        // Forgetting the button makes the next screen start its dwell from zero.
        m_tapItem = nullptr;
        playFight(fight);
        m_lastBotMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
        m_botMs.push_back(m_lastBotMs);
        return;
    }
    // Lifts a stroke cut short by a pause or the fight's end, and drops the plan and tracks, so
    // play resumes from fresh sightings. With no stroke down it yields Act::None and nothing is
    // injected.
    apply(m_planner.stop());
    // While another scene is waiting to take over, nothing is chosen, and a tap finger already
    // down stays down.
    if (jb::Scene* scene = director->getRunningScene(); scene && !director->getNextScene()) useScreens(scene);
}

bool AutoPlayer::playing(const FightLayer* fight) const {
    return fight && fight->isRunning() && fight->isStarted() && !fight->isEnded() &&
           fight->getPauseAction() == FightLayer::kActionPlay;
}

void AutoPlayer::apply(const BladePlanner::Step& step) {
    jb::TouchDispatcher& touches = jb::Director::getInstance()->getTouchDispatcher();
    switch (step.act) {
    case BladePlanner::Act::Down: touches.injectTouchDown(kTouchId, step.at.x, step.at.y); break;
    case BladePlanner::Act::Move: touches.injectTouchMove(kTouchId, step.at.x, step.at.y); break;
    case BladePlanner::Act::Up: touches.injectTouchUp(kTouchId, step.at.x, step.at.y); break;
    case BladePlanner::Act::None: break;
    }
}

// ------------------------------------------------------------------------------- the fight

void AutoPlayer::playFight(FightLayer* fight) {
    // What was in sight last frame decides whether an item pays now.
    const auto* level = dynamic_cast<const GameLayer*>(fight);
    jb::MenuItem* item = level ? m_items.choose(level, m_seen) : nullptr;
    // An item chosen in the middle of a stroke does not interrupt it; the choice is made anew on
    // the next frame.
    if (item && !m_planner.isFingerDown()) {
        tapItem(item);
    } else {
        apply(m_planner.nextStep());
    }
    lookAtFight(fight);
    // Comes after nextStep because a new plan is judged from one frame ahead, when its first step
    // goes out. The time scale sets how long a point must stay inside a target: at normal speed
    // there are 0.75 cut tests a frame, so 2 frames are needed, at half speed 3.
    m_planner.observe(m_seen, jb::Director::getInstance()->getScheduler()->getTimeScale(), m_buttons);
}

void AutoPlayer::tapItem(jb::MenuItem* item) {
    // A stroke about to begin is given up; the finger goes down on the button and lifts on the
    // next frame.
    apply(m_planner.stop());
    m_tapAt = item->getParent()->convertToWorldSpace(item->getPosition());
    jb::Director::getInstance()->getTouchDispatcher().injectTouchDown(kTouchId, m_tapAt.x, m_tapAt.y);
    // Marks the finger as down and since when; -1 means no tap is under way. If the tap brings up
    // a screen that halts play, useScreens does the lifting instead of step().
    m_tapDown = m_frame;
    m_items.tapped(item->getTag());
}

void AutoPlayer::lookAtFight(const FightLayer* fight) {
    m_seen.clear();
    if (const MySpriteManager* manager = fight->getSpriteManager()) seeMonsters(manager->getMonsterSpriteList(), m_seen);
    // A stroke must not begin on the fight's own buttons (pause, dragon, sword).
    m_buttons.clear();
    if (const jb::Menu* menu = fight->getItemMenu()) {
        for (const jb::Node* item : menu->getChildren()) {
            if (!item->isVisible()) continue;
            const jb::Rect box = item->boundingBox();
            const jb::Vec2 a = menu->convertToWorldSpace(box.origin);
            const jb::Vec2 b = menu->convertToWorldSpace(jb::Vec2(box.maxX(), box.maxY()));
            // The corners may swap sides in the conversion, so they are put in order: (440, 300)
            // and (400, 260) give origin (400, 260) and size 40 by 40. The planner tests only
            // where a stroke starts against these boxes, so one may still pass over them.
            m_buttons.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        }
    }
}

// --------------------------------------------------------------------------- around the fight

jb::MenuItem* AutoPlayer::chooseButton(jb::Scene* scene, int& dwell) {
    const bool good = m_planner.style() == Style::Good;
    const Dwell& wait = good ? kGoodDwell : kCasualDwell;
    if (jb::MenuItem* item = m_shop.chooseButton(scene, wait.shop, dwell)) return item;
    if (jb::MenuItem* item = menuwalk::chooseButton(scene, good ? kGoodMenuDwell : kCasualMenuDwell, dwell))
        return item;
    if (jb::MenuItem* item = wheelhabit::chooseButton(scene, good ? kGoodWheelDwell : kCasualWheelDwell, dwell))
        return item;

    // The tips before a level (and the sword guide inside it): whatever button they show.
    if (auto* tip = childOfType<TipLayer>(scene)) {
        // No button while the count is up; the tip's dwell starts once it is gone.
        if (childOfType<CountLayer>(tip)) return nullptr;
        dwell = wait.tip;
        return tip->getMenu() ? firstPressable(tip->getMenu()) : nullptr;
    }
    if (auto* pause = childOfType<PauseLayer>(scene)) {
        dwell = wait.pause;
        return itemByTag(pause->getMenu(), PauseLayer::kTagResume);
    }
    FightLayer* fight = FightLayer::sharedFightLayer();
    // The shared fight counts only while it sits in the running scene, so a result under another
    // scene is not pressed.
    GameOver* result = fight && fight->getParent() == scene ? childOfType<GameOver>(fight) : nullptr;
    if (!result) return nullptr;
    // The card flip covers the result: flip, then close once every card is shown.
    if (auto* card = childOfType<CardLayer>(result)) {
        dwell = wait.card;
        if (pressable(card->getFreeButton())) return card->getFreeButton();
        if (pressable(card->getCloseButton())) return card->getCloseButton();
        return nullptr;
    }
    if (const jb::Node* gift = result->getChildByTag(GameOver::kTagGift); gift && gift != result->getPanel()) {
        dwell = wait.gift;
        // Returned even when null: as long as the gift is there, the result's own buttons are left
        // alone.
        return firstPressable(gift);
    }
    dwell = wait.result;
    if (jb::MenuItem* next = itemByTag(result->getButtonMenu(), GameOver::kTagNext)) return next;
    // A lost level is played again; a survival run ends on the menu.
    if (dynamic_cast<const GameLayer*>(fight)) {
        if (jb::MenuItem* retry = itemByTag(result->getButtonMenu(), GameOver::kTagRetry)) return retry;
    }
    return itemByTag(result->getButtonMenu(), GameOver::kTagMenu);
}

void AutoPlayer::useScreens(jb::Scene* scene) {
    jb::TouchDispatcher& touches = jb::Director::getInstance()->getTouchDispatcher();
    if (m_tapDown >= 0) {
        // A finger put down on frame 50 lifts on frame 53, and no button is chosen in between.
        if (m_frame - m_tapDown >= kTapFrames) {
            touches.injectTouchUp(kTouchId, m_tapAt.x, m_tapAt.y);
            m_tapDown = -1;
            // A button that is still there after the lift has to be looked at for its full dwell
            // again before a second press.
            m_tapItem = nullptr;
            ++m_taps;
        }
        return;
    }
    int dwell = 0;
    jb::MenuItem* item = chooseButton(scene, dwell);
    pressButton(item, dwell);
}

void AutoPlayer::pressButton(jb::MenuItem* item, int dwell) {
    // While touches are not dispatched the press would be lost, so the wait starts over instead of
    // running out.
    if (!item || !jb::Director::getInstance()->getTouchDispatcher().isDispatchEvents()) {
        m_tapItem = nullptr;
        return;
    }
    // The dwell counts unbroken frames on the same button; any change restarts it. With a dwell of
    // 30, a button first chosen on frame 100 is pressed on frame 130.
    if (item != m_tapItem) {
        m_tapItem = item;
        m_tapSince = m_frame;
        return;
    }
    if (m_frame - m_tapSince < dwell) return;
    // The place is taken at the moment of the press, so a button that moved during the dwell is
    // still hit; the lift reuses the same point.
    m_tapAt = item->getParent()->convertToWorldSpace(item->getPosition());
    jb::Director::getInstance()->getTouchDispatcher().injectTouchDown(kTouchId, m_tapAt.x, m_tapAt.y);
    m_tapDown = m_frame;
}
