/*
 * Plays the countdown as a chain of timed steps in which each step starts the next. init slides
 * the goal picture and the goal number in, change slides them out, ready and go show their
 * pictures, and close hands over to the fight. The first three hand-overs are callbacks at the end
 * of a node's action sequence, so stopping the number's or the ready picture's actions would break
 * the chain. The game kind read in init picks the goal shown and, at the end, the fight that is
 * started.
 */
#include "Fight/CountLayer.h"

#include <algorithm>
#include <string>

#include "Fight/FightLayer.h"
#include "GameData/GameConfigData.h"
#include "ReferenceFrame.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "scene/LabelBMFont.h"
#include "scene/Sprite.h"

CountLayer* CountLayer::create() { return jb::createAutoreleased<CountLayer>(); }

bool CountLayer::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    // The back key reaches the empty keyBackClicked, so this layer does nothing with it.
    setKeypadEnabled(true);
    ToolsFun::sharedTools()->playEffect(EFFECT_APPLE);
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    m_gameKind = profile->getGameKind();

    // A damaged save's negative best never shows as the survival goal.
    const int goal =
        m_gameKind == 1 ? std::max(profile->getSurvivalScore(), 0) : profile->getGoalById(profile->getCurLevel());
    jb::LabelBMFont* label = jb::LabelBMFont::create(std::to_string(goal), "fonts/coinfont.fnt");
    // The countdown runs on the goal number's actions; without the font an empty node stands in.
    jb::Node* number = label ? static_cast<jb::Node*>(label) : jb::Node::create();
    m_goalNumber = number;
    number->setPosition(screen::ref(1000, 240));
    number->setScale(0.3f * gScaleX);
    addChild(number, 1);
    // change runs 1 s after init: 0.3 s of sliding and growing side by side, then 0.7 s of rest.
    number->runAction(jb::Sequence::create(
        jb::Spawn::create(jb::MoveTo::create(0.3f, screen::ref(520, 240)), jb::ScaleTo::create(0.3f, 0.7f * gScaleX)),
        jb::DelayTime::create(0.7f), jb::CallFunc::create(this, &CountLayer::change)));

    m_goal = screen::sprite("tip/goal.png");
    m_goal->setPosition(screen::ref(-200, 240));
    m_goal->setScale(0.2f);
    addChild(m_goal, 1);
    m_goal->runAction(
        jb::Spawn::create(jb::MoveTo::create(0.3f, screen::ref(250, 240)), jb::ScaleTo::create(0.3f, 0.5f)));
    return true;
}

void CountLayer::change() {
    m_goal->runAction(jb::MoveTo::create(0.3f, screen::ref(-200, 240)));
    // The 0.6 s rest follows the 0.3 s slide, so ready starts 0.9 s after change.
    m_goalNumber->runAction(jb::Sequence::create(jb::MoveTo::create(0.3f, screen::ref(1000, 240)),
                                                     jb::DelayTime::create(0.6f),
                                                     jb::CallFunc::create(this, &CountLayer::ready)));
}

void CountLayer::ready() {
    ToolsFun::sharedTools()->playEffect(EFFECT_READY_GO);
    m_ready = screen::sprite("tip/ready.png");
    m_ready->setPosition(screen::centre());
    m_ready->setScale(0.1f);
    addChild(m_ready, -15);
    m_ready->runAction(jb::Sequence::create(jb::ScaleTo::create(0.3f, 1), jb::FadeOut::create(0.9f),
                                            jb::CallFunc::create(this, &CountLayer::go)));
}

void CountLayer::go() {
    // go is the last step of this picture's own sequence, so removing the picture cuts off no
    // later step.
    m_ready->removeFromParentAndCleanup(true);
    m_ready = nullptr;
    jb::Sprite* picture = screen::sprite("tip/go.png");
    picture->setPosition(screen::centre());
    picture->setScale(1.5f);
    addChild(picture, -15);
    scheduleOnce(&CountLayer::close, 0.6f);
}

// The pause flag is cleared and the pushed scene popped before play starts. A game kind other than
// 1 looks for the level fight; when the live fight is of the other kind or there is none, the
// lookup logs it and no start is made.
void CountLayer::close(float) {
    GameConfigData::sharedGameConfigData()->setPause(false);
    jb::Director::getInstance()->popScene();
    if (FightLayer* fight = FightLayer::sharedFightLayer(m_gameKind == 1 ? 1 : 0, "CountLayer", "to start"))
        fight->setLevelStart();
}
