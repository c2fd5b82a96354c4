#include "Fight/SwipeGuide.h"

#include <algorithm>
#include <cmath>

#include "Fight/FightLayer.h"
#include "SpriteObject/MySpriteManager.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "platform/UserDefault.h"
#include "scene/LabelBMFont.h"
#include "render/Renderer.h"
#include "scene/Sprite.h"

namespace {

const char* const kHandPicture = "fight/hand.png";
const char* const kWordsFont = "fonts/page0.fnt";
const char* const kWordsFontPage = "fonts/page0.png";   // the font's one page
// Where the fingertip starts and ends a stroke, from the fruit's centre (design points): a
// slash rising left to right across it.
const jb::Vec2 kStrokeFrom(-60, -22);
const jb::Vec2 kStrokeTo(60, 22);
// The fingertip's place in the picture (anchor), and the picture's size on screen.
const jb::Vec2 kFingertip(30.f / 96, 1 - 7.f / 128);
constexpr float kHandScale = 1.0f;
// How much of the stroke the streak behind the fingertip covers.
constexpr float kTrailLength = 0.45f;
// A fruit is taken once it is this far inside the screen (design points).
constexpr float kTargetMargin = 30;

}  // namespace

bool SwipeGuide::isLearned() { return jb::UserDefault::instance().getBoolForKey(kLearnedKey, false); }

void SwipeGuide::addPictures(std::vector<std::string>& list) {
    if (!isLearned()) list.insert(list.end(), {kHandPicture, kWordsFontPage});
}

SwipeGuide* SwipeGuide::addTo(FightLayer* fight) {
    if (!fight || isLearned()) return nullptr;
    SwipeGuide* guide = jb::createAutoreleased<SwipeGuide>(fight);
    if (!guide) return nullptr;
    fight->addChild(guide, kZOrder);
    guide->scheduleUpdate();
    return guide;
}

bool SwipeGuide::init(FightLayer* fight) {
    if (!jb::Node::init() || !fight) return false;
    m_fight = fight;
    m_hand = screen::sprite(kHandPicture);
    m_hand->setAnchorPoint(kFingertip);
    m_hand->setScale(kHandScale);
    addChild(m_hand, 1);
    m_words = jb::LabelBMFont::create(gGetLanguageDesc(SK::SWIPE), kWordsFont);
    if (m_words) {
        m_words->setScale(0.8f);
        m_words->setPosition(screen::ref(400, 400));
        addChild(m_words);
    }
    showNothing();
    return true;
}

bool SwipeGuide::isHandShown() const { return !m_learned && m_hand->isVisible() && m_hand->getOpacity() > 0; }

void SwipeGuide::showNothing() {
    m_hand->setVisible(false);
    if (m_words) m_words->setVisible(false);
    m_target = nullptr;
    m_time = 0;
}

bool SwipeGuide::targetAlive() const {
    if (!m_target) return false;
    const auto& monsters = m_fight->getSpriteManager()->getMonsterSpriteList();
    return std::find(monsters.begin(), monsters.end(), m_target) != monsters.end();
}

MonsterSprite* SwipeGuide::pickTarget() const {
    const jb::Size window = jb::Director::getInstance()->getWinSize();
    const jb::Rect inside(kTargetMargin, kTargetMargin, window.width - 2 * kTargetMargin,
                          window.height - 2 * kTargetMargin);
    jb::Node* monsterNode = m_fight->getMonsterNode();
    for (MonsterSprite* monster : m_fight->getSpriteManager()->getMonsterSpriteList()) {
        if (monster->isBomb() || monster->isBoss()) continue;
        if (inside.containsPoint(monsterNode->convertToWorldSpace(monster->getPosition()))) return monster;
    }
    return nullptr;
}

void SwipeGuide::update(float dt) {
    if (m_learned) return;
    MySpriteManager* manager = m_fight->getSpriteManager();
    if (!manager) return;
    if (manager->getBladeHits() > 0) {
        m_learned = true;
        showNothing();
        unscheduleUpdate();
        return;
    }
    if (m_fight->isEnded()) {
        showNothing();
        return;
    }
    if (!targetAlive()) {
        m_target = pickTarget();
        m_time = 0;
        if (!m_target) {
            showNothing();
            return;
        }
    }
    // A stroke across the fruit, easing out, fading in at its start and out at its end; then the
    // hand rests unseen until the cycle ends (the fruit may have flown on: the next stroke
    // starts wherever it is).
    m_time = std::fmod(m_time + dt, kCycleTime);
    if (m_words) m_words->setVisible(true);
    m_hand->setVisible(m_time < kStrokeTime);
    if (m_time >= kStrokeTime) return;
    const float t = m_time / kStrokeTime;
    const float eased = 1 - (1 - t) * (1 - t);
    const jb::Vec2 fruit = convertToNodeSpace(m_fight->getMonsterNode()->convertToWorldSpace(m_target->getPosition()));
    const jb::Vec2 stroke = kStrokeTo - kStrokeFrom;
    m_trailHead = fruit + kStrokeFrom + stroke * eased;
    m_trailTail = fruit + kStrokeFrom + stroke * std::max(0.f, eased - kTrailLength);
    m_hand->setPosition(m_trailHead);
    const float fade = std::min({1.f, t / 0.15f, (1 - t) / 0.2f});
    m_hand->setOpacity(static_cast<uint8_t>(255 * fade));
}

void SwipeGuide::draw(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels) {
    if (!m_hand->isVisible()) return;
    const jb::Vec2 along = m_trailHead - m_trailTail;
    const float length = along.length();
    if (length < 1) return;
    const jb::Vec2 side = jb::Vec2(-along.y, along.x) * (1 / length);
    // Two wedges from the tail to the fingertip: a faint wide one and a bright narrow core.
    const uint8_t opacity = m_hand->getOpacity();
    const jb::Vec2 points[6] = {m_trailTail, m_trailHead + side * 5.f, m_trailHead - side * 5.f,
                                m_trailTail, m_trailHead + side * 2.f, m_trailHead - side * 2.f};
    const jb::Color4B edge = jb::Renderer::vertexColor(jb::Color3B(255, 255, 255), uint8_t(opacity * 0.35f));
    const jb::Color4B core = jb::Renderer::vertexColor(jb::Color3B(255, 255, 255), uint8_t(opacity * 0.85f));
    const jb::Color4B colors[6] = {edge, edge, edge, core, core, core};
    renderer.drawColoredTriangles(points, colors, 6, nodeToPixels, jb::BlendFunc::premultiplied());
}

void SwipeGuide::onExit() {
    if (m_learned && !m_stored) {
        jb::UserDefault::instance().setBoolForKey(kLearnedKey, true);
        m_stored = true;
    }
    jb::Node::onExit();
}
