/*
 * Helpers for the shop screens: text from a format, corner placement, the way back to the main
 * menu, usage events and the fading shortage message. They keep no state of their own; the message
 * is found again by its tag in the running scene.
 */
#include "Menus/ShopSupport.h"

#include <cstdio>

#include "Menus/MainMenu.h"
#include "Platform/HttpClientNode.h"
#include "Survival/ScreenSupport.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace shop {

// The format must take exactly one int. Results over 127 characters are cut.
std::string numbered(const char* format, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}


// Assumes a centred anchor: a 100 by 60 node in an 800 wide window gets (750, 30).
jb::Vec2 bottomRight(const jb::Node* node) {
    const jb::Size win = jb::Director::getInstance()->getWinSize();
    const jb::Size size = node->getContentSize();
    return {win.width - size.width / 2, size.height / 2};
}

void openMainMenu() {
    if (jb::Scene* scene = MainMenu::scene()) jb::Director::getInstance()->replaceScene(scene);
}

void report(int kind, int value, const std::string& text1, const std::string& text2) {
    HttpClientNode::sharedHttpClient()->eventSend(kind, value, text1, text2);
}

const char* shortagePicture(Shortage what) {
    return what == Shortage::Coins ? "public/noCoin.png" : "public/noDiamond.png";
}

void tellShortage(Shortage what) {
    jb::Scene* scene = jb::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Without this, quick repeated presses would stack messages.
    scene->removeChildByTag(kShortageTag);
    jb::Sprite* message = screen::sprite(shortagePicture(what));
    message->setPosition(screen::centre());
    message->setOpacity(0);
    scene->addChild(message, kShortageZ, kShortageTag);
    constexpr float kIn = 0.15f, kOut = 0.5f;
    // The pause fills what the fades leave: 1.9 - 0.15 - 0.5 = 1.25 seconds.
    message->runAction(jb::Sequence::create(jb::FadeIn::create(kIn), jb::DelayTime::create(kShortageSeconds - kIn - kOut),
                                            jb::FadeOut::create(kOut),
                                            jb::CallFuncN::create([](jb::Node* node) { node->removeFromParent(); })));
}

}  // namespace shop
