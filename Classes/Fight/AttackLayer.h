#pragma once
#include "scene/Layer.h"

// The warning shown when a boss arrives, pushed over a picture of the fight: red bands, the
// notice and three rings whose lights blink three times; after 4.8 s the fight resumes.
class AttackLayer : public jb::Layer {
public:
    static constexpr int kContentTag = 160;
    static constexpr int kContentZ = 99;
    static constexpr int kBlinkingTags = 7;   // tags 0..6 blink
    static constexpr float kDuration = 4.8f;

    static AttackLayer* create();
    bool init() override;
    // Removes the warning, clears the pause flag and pops this screen's scene.
    void close();

    jb::Node* getContent() const { return m_content; }
    bool isClosed() const { return m_closed; }

private:
    jb::Node* m_content = nullptr;   // child
    bool m_closed = false;
};
