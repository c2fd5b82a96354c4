#include "Menus/ShopSupport.h"

#include <algorithm>
#include <cstdio>

#include "GameApp.h"

#include "Platform/HttpClientNode.h"
#include "Menus/MainMenu.h"
#include "base/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace shop {

std::string numbered(const char* format, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

float coinFontScale(float stated) { return std::max(stated, kCoinFontMinScale) * gScaleX; }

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

}  // namespace shop
