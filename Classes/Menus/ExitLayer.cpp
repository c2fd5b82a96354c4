/*
 * Puts the exit dialog over a screen and carries out the leaving steps from its single button.
 * Opening creates the layer, tags it with its origin and adds it to the opener, while init builds
 * the panel and starts its drop. Closing saves the profile, sends the exit event, tells the
 * opener, asks the host to end the application and then detaches the dialog.
 */
#include "Menus/ExitLayer.h"

#include <string>

#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "Platform/JniCall.h"
#include "Survival/ScreenSupport.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {
constexpr int kEventExit = 18;
}

ExitLayer* ExitLayer::create() { return jb::createAutoreleased<ExitLayer>(); }

// A null opener stops at the assert in debug builds; with asserts compiled out it takes the logged
// null return.
ExitLayer* ExitLayer::openOver(jb::Node* opener, int origin) {
    assert(opener && "the exit dialog needs a screen to open over");
    ExitLayer* dialog = opener ? create() : nullptr;
    if (!dialog) {
        jb::log("ExitLayer: the exit dialog could not be opened");
        return nullptr;
    }
    dialog->setTag(origin);
    dialog->setPosition(0, 0);
    opener->addChild(dialog, kZOrder);
    return dialog;
}

bool ExitLayer::init() {
    if (!Layer::init()) return false;
    takeTouchesOneByOne(kTouchPriority, true);

    m_content = jb::Node::create();
    m_content->setPosition(screen::ref(0, 450));
    addChild(m_content, 1000, kTagContent);

    // A child of the layer, not of the content, so the shadow stays still while the panel drops.
    jb::Sprite* shadow = screen::sprite("public/shadow.png");
    shadow->setPosition(screen::ref(400, 240));
    addChild(shadow, -10);

    jb::Sprite* panel = screen::sprite("purchase/pingjia.png");
    panel->setPosition(screen::ref(400, 240));
    m_content->addChild(panel, 3);

    m_menu = screen::emptyMenu();
    m_menu->setHandlerPriority(kTouchPriority - 1);
    m_content->addChild(m_menu, 22);
    m_close = screen::button("purchase/close1.png", [this](jb::Ref* sender) { closeCall(sender); },
                             jb::Color3B(100, 100, 100));
    m_close->setPosition(screen::ref(760, 440));
    m_menu->addChild(m_close);

    // The five moves swing past the resting place by 40, 20, 10 and 5 units before settling at 0.
    // They add up to 0.9 s, the value of kDropTime, so the two have to change together.
    m_content->runAction(jb::Sequence::create(
        jb::MoveTo::create(0.5f, screen::ref(0, -40)), jb::MoveTo::create(0.2f, screen::ref(0, 20)),
        jb::MoveTo::create(0.1f, screen::ref(0, -10)), jb::MoveTo::create(0.05f, screen::ref(0, 5)),
        jb::MoveTo::create(0.05f, screen::ref(0, 0))));
    return true;
}

// Every touch begins here, so nothing under the dialog can be touched.
bool ExitLayer::onTouchBegan(jb::Touch*) { return true; }

void ExitLayer::closeCall(jb::Ref*) {
    // A second press in the same frame must not save or report twice.
    if (m_closed) return;
    m_closed = true;
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    profile->writeData();
    HttpClientNode::sharedHttpClient()->eventSend(kEventExit, profile->getCurLuckCount(),
                                                  "coin_" + std::to_string(profile->getLuckCoin()),
                                                  "diamond_" + std::to_string(profile->getLuckDia()));
    // Holds the dialog through the opener's callback and its own removal, either of which could
    // drop the last reference. The release may destroy it, so no member is touched afterwards.
    retain();
    if (auto* opener = dynamic_cast<ExitOpener*>(getParent())) opener->backFromExit();
    JniCall::sharedJniCall()->exit();
    removeFromParentAndCleanup(true);
    release();
}
