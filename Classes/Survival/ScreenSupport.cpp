/*
 * Makes the sprites, buttons and numbered picture names that screens are assembled from. tinted()
 * and both button makers take their pictures from sprite(), so its fallback to an empty sprite
 * covers them all.
 */
#include "Survival/ScreenSupport.h"

#include <cstdio>

#include "app/Director.h"
#include "scene/Sprite.h"

namespace screen {

jb::Vec2 centre() {
    const jb::Size size = jb::Director::getInstance()->getWinSize();
    return {size.width / 2, size.height / 2};
}

// The format must hold one int conversion: "a%d.png" with 7 gives a7.png. The buffer cuts a longer
// result to 127 characters.
std::string numbered(const char* format, int n) {
    char name[128];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string numbered(const char* format, int a, int b) {
    char name[128];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

jb::Sprite* sprite(const std::string& file) {
    jb::Sprite* picture = jb::Sprite::create(file);
    return picture ? picture : jb::Sprite::create();
}

jb::Sprite* tinted(const std::string& file, const jb::Color3B& color) {
    jb::Sprite* picture = sprite(file);
    picture->setColor(color);
    return picture;
}

jb::MenuItemSprite* button(const std::string& file, jb::MenuItem::Callback callback, const jb::Color3B& pressedTint) {
    return jb::MenuItemSprite::create(sprite(file), tinted(file, pressedTint), std::move(callback));
}

// Three separate sprites of one file, because setColor() acts on the sprite itself and a shared
// one would show the same tint in every state.
jb::MenuItemSprite* buttonWithDisabled(const std::string& file, jb::MenuItem::Callback callback,
                                       const jb::Color3B& disabledTint) {
    return jb::MenuItemSprite::create(sprite(file), tinted(file, jb::Color3B(80, 80, 80)), tinted(file, disabledTint),
                                      std::move(callback));
}

jb::Menu* emptyMenu() {
    jb::Menu* menu = jb::Menu::create();
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace screen
