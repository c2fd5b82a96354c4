/*
 * Builds the pause screen and turns a tap on one of its three buttons into a pause action for the
 * fight. init() reads the game kind, which later decides the fight menuCall() looks up, and gives
 * the buttons one shared callback that tells them apart by tag. menuCall() stores the action
 * first; close() then takes the screen down, clears the pause flag and pops the scene, so the
 * action is already waiting when the fight updates again.
 */
#include "Survival/PauseLayer.h"

#include <string>

#include "Fight/FightLayer.h"
#include "GameData/GameConfigData.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

PauseLayer* PauseLayer::create() { return jb::createAutoreleased<PauseLayer>(); }

bool PauseLayer::init() {
    if (!Layer::init()) return false;
    setPauseKind(GameConfigData::sharedGameConfigData()->getGameKind());

    m_content = jb::Node::create();
    addChild(m_content, 100);
    m_menu = screen::emptyMenu();
    m_content->addChild(m_menu, 100);

    jb::Sprite* shadow = screen::sprite("public/shadow.png");
    shadow->setPosition(screen::centre());
    m_content->addChild(shadow, 10, kTagShadow);
    jb::Sprite* title = screen::sprite("fight/pauseTitle.png");
    title->setPosition(screen::ref(400, 340));
    m_content->addChild(title, 12, kTagTitle);

    struct Button {
        int tag;
        const char* file;
        float x;
    };
    for (const Button& b : {Button{kTagMenu, "end/toMenu.png", 250}, Button{kTagRetry, "end/retry.png", 400},
                            Button{kTagResume, "end/next.png", 550}}) {
        jb::MenuItemSprite* item = screen::button(b.file, [this](jb::Ref* sender) { menuCall(sender); });
        item->setPosition(screen::ref(b.x, 100));
        m_menu->addChild(item, 1, b.tag);
    }
    return true;
}

void PauseLayer::setPauseKind(int kind) { m_pauseKind = (kind == 0 || kind == 1) ? kind : 0; }

void PauseLayer::menuCall(jb::Ref* sender) {
    int action = 0;
    switch (static_cast<jb::Node*>(sender)->getTag()) {
        case kTagMenu: action = FightLayer::kActionQuit; break;
        case kTagRetry: action = FightLayer::kActionRetry; break;
        case kTagResume: action = FightLayer::kActionPlay; break;
        // A sender with another tag leaves before the sound and close(), so the screen stays open.
        default: return;
    }
    ToolsFun* tools = ToolsFun::sharedTools();
    tools->playEffect(EFFECT_BUTTON);
    // With no fight of this kind the action is dropped, but the screen still closes.
    if (FightLayer* fight = FightLayer::sharedFightLayer(m_pauseKind, "PauseLayer",
                                                         "for pause action " + std::to_string(action)))
        fight->setPauseAction(action);
    tools->playEffect(EFFECT_TIP_OUT);
    close();
}

void PauseLayer::close() {
    m_content->stopAllActions();
    m_content->removeFromParentAndCleanup(true);
    // Both pointers refer to nodes just taken down, the menu being a child of the content, so
    // getMenu() gives null from here on.
    m_content = nullptr;
    m_menu = nullptr;
    GameConfigData::sharedGameConfigData()->setPause(false);
    jb::Director::getInstance()->popScene();
}
