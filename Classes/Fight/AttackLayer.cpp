/*
 * Shows a timed warning made of pictures that hang under one content node, then takes itself away.
 * init() builds the pictures and starts the blinking, and the end of the last blinking action
 * calls close(), which lifts the game's pause and pops the running scene. The layer therefore has
 * to be shown in a scene that was pushed for it.
 */
#include "Fight/AttackLayer.h"

#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "scene/Sprite.h"

namespace {

jb::Vec2 ref(float x, float y) { return {x * gScaleX, y * gScaleY}; }

// A missing picture (logged by the texture cache) leaves an empty sprite in its place.
jb::Sprite* picture(const char* file) {
    jb::Sprite* sprite = jb::Sprite::create(file);
    return sprite ? sprite : jb::Sprite::create();
}

// The result is not checked by callers, as picture() falls back to an empty sprite. Pictures left
// at tag -1 stay out of the blinking loop.
jb::Sprite* place(jb::Node* parent, const char* file, const jb::Vec2& position, float rotation, int z, int tag = -1) {
    jb::Sprite* sprite = picture(file);
    sprite->setPosition(position);
    sprite->setRotation(rotation);
    parent->addChild(sprite, z, tag);
    return sprite;
}

}  // namespace

AttackLayer* AttackLayer::create() { return jb::createAutoreleased<AttackLayer>(); }

bool AttackLayer::init() {
    if (!Layer::init()) return false;
    m_content = jb::Node::create();
    m_content->setPosition(0, 0);
    addChild(m_content, kContentZ, kContentTag);

    const char* tip = "fight/bossEffect/tip.png";
    place(m_content, tip, ref(8, 240), 90, 9);
    place(m_content, tip, ref(792, 240), 90, 9);
    place(m_content, tip, ref(400, 472), 0, 10);
    place(m_content, tip, ref(400, 8), 0, 10);
    place(m_content, "fight/bossEffect/notice.png", ref(400, 350), 0, 10);
    place(m_content, "fight/bossEffect/board.png", ref(400, 240), 0, 10);

    struct Ring {
        jb::Vec2 position;
        float rotation;
    };
    const Ring rings[3] = {{ref(460, 255), 60}, {ref(400, 155), 180}, {ref(340, 255), 300}};
    for (const Ring& ring : rings) place(m_content, "fight/bossEffect/ring.png", ring.position, ring.rotation, 1);

    const jb::Vec2 blinks[4] = {{534, 280}, {266, 280}, {534, 200}, {266, 200}};
    for (int i = 0; i < 4; ++i) {
        jb::Sprite* blink = place(m_content, "fight/bossEffect/blink.png", blinks[i] * gScaleX, 0, -10, i);
        // One picture serves four corners: 1 is mirrored sideways, 2 upside down, 3 both ways, and
        // 0 stays as drawn.
        blink->setFlipX(i == 1 || i == 3);
        blink->setFlipY(i >= 2);
    }
    for (int i = 0; i < 3; ++i)
        place(m_content, "fight/bossEffect/light.png", rings[i].position, rings[i].rotation, 1, 4 + i);

    // Tags 0 to 3 are the blinks and 4 to 6 the lights. Each tag below kBlinkingTags must have a
    // child, because the pointer is used unchecked.
    for (int tag = 0; tag < kBlinkingTags; ++tag) {
        jb::Node* child = m_content->getChildByTag(tag);
        // A round lasts 0.6 + 0.6 + 0.4 = 1.6 seconds, so three take 4.8. All children run equally
        // long, which is why only the last one needs to carry the call to close().
        jb::FiniteTimeAction* blinking = jb::Repeat::create(
            jb::Sequence::create(jb::FadeOut::create(0.6f), jb::FadeIn::create(0.6f), jb::DelayTime::create(0.4f)), 3);
        if (tag == kBlinkingTags - 1)
            child->runAction(jb::Sequence::create(blinking, jb::CallFunc::create([this] { close(); })));
        else
            child->runAction(blinking);
    }
    return true;
}

void AttackLayer::close() {
    // A second run would use the null m_content and pop one scene too many.
    if (m_closed) return;
    m_closed = true;
    m_content->removeAllChildren(true);
    m_content->removeFromParentAndCleanup(true);
    m_content = nullptr;
    GameConfigData::sharedGameConfigData()->setPause(false);
    jb::Director::getInstance()->popScene();
}
