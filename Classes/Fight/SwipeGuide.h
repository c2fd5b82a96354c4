#pragma once
#include <string>
#include <vector>

#include "scene/Node.h"

namespace jb {
class LabelBMFont;
class Sprite;
}  // namespace jb

class FightLayer;
class MonsterSprite;

// Shows a new player how to cut: until the blade first meets a monster, a hand ("fight/hand.png")
// swipes across a fruit in flight, again and again, with the words of SK::SWIPE at the top of the
// screen. It is only drawn: it takes no touches, draws no random number and changes nothing of
// the fight. After the first cut it is gone for good; the key-value store remembers it
// ("swipeLearned"), written when the fight leaves the screen (pushed over, left or retried)
// rather than in the middle of play.
class SwipeGuide : public jb::Node {
public:
    static constexpr const char* kLearnedKey = "swipeLearned";
    static constexpr int kZOrder = 50;   // over the monsters and the HUD, under the result
    static constexpr float kStrokeTime = 0.8f;   // the hand crosses the fruit
    static constexpr float kCycleTime = 1.3f;    // then rests out of sight until the next stroke

    // Whether the player has cut once in any fight (read from the key-value store).
    static bool isLearned();
    // Adds a guide to a fight that has started, unless the player has cut before; null then.
    static SwipeGuide* addTo(FightLayer* fight);
    // The pictures the guide shows (the hand, its font's page), for a fight's loading screen to
    // load ahead when the guide will show; nothing once the player has cut.
    static void addPictures(std::vector<std::string>& list);

    bool init(FightLayer* fight);
    void update(float dt) override;
    void onExit() override;
    // The streak the fingertip leaves, under the hand.
    void draw(jb::Renderer& renderer, const jb::AffineTransform& nodeToPixels) override;

    // --- for tests and the report
    bool isHandShown() const;
    const MonsterSprite* getTarget() const { return m_target; }
    const jb::Sprite* getHand() const { return m_hand; }

private:
    // The first fruit (no bomb, no boss) well inside the screen, or null.
    MonsterSprite* pickTarget() const;
    bool targetAlive() const;
    void showNothing();

    FightLayer* m_fight = nullptr;       // the parent
    jb::Sprite* m_hand = nullptr;        // child
    jb::LabelBMFont* m_words = nullptr;  // child; null when the font is missing
    MonsterSprite* m_target = nullptr;   // in the fight's monster list while not null
    float m_time = 0;                    // into the current stroke cycle
    jb::Vec2 m_trailTail, m_trailHead;   // the streak (this node's space); drawn while the hand is
    bool m_learned = false;
    bool m_stored = false;
};
