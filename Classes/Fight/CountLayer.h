#pragma once
#include "scene/Layer.h"

namespace jb {
class Sprite;
}

// The countdown over a fight just before play: the goal, then ready, then go (3.7 s in all).
// The tip screen adds it inside the scene pushed over the fight; at its end it pops that scene
// and starts play.
class CountLayer : public jb::Layer {
public:
    static constexpr int kTouchPriority = -120;

    static CountLayer* create();
    bool init() override;
    void keyBackClicked() override {}

    void change();
    void ready();
    void go();
    void close(float dt);

    int getGameKind() const { return m_gameKind; }
    jb::Node* getGoalNumber() const { return m_goalNumber; }

private:
    jb::Sprite* m_goal = nullptr;           // children
    jb::Node* m_goalNumber = nullptr;      // the goal number label
    jb::Sprite* m_ready = nullptr;
    int m_gameKind = 0;
};
