#pragma once
#include <algorithm>
#include <string>

#include "ReferenceFrame.h"
#include "base/Types.h"
#include "scene/Menu.h"

namespace jb {
class Sprite;
}

// Small pieces shared by the screens around a fight.
namespace screen {

// A point of the 800 x 480 reference frame on the design area.
inline jb::Vec2 ref(float x, float y) { return {x * gScaleX, y * gScaleY}; }

// The centre of the window.
jb::Vec2 centre();

// The scale of a coin-font label stated as a multiple of gScaleX, never below a legible minimum:
// this game's coin font has small glyphs for its size, and at the smallest stated scales a card's
// level or a price would be three or four pixels high on the 480 x 320 screen.
inline constexpr float kCoinFontMinScale = 0.3f;
inline float coinFontScale(float stated) { return std::max(stated, kCoinFontMinScale) * gScaleX; }

// A name with one or two numbers put in (printf style), as picture names are numbered.
std::string numbered(const char* format, int n);
std::string numbered(const char* format, int a, int b);

// A sprite of the picture; a missing picture (logged by the texture cache) gives an empty
// sprite, so that the screen is still built and works.
jb::Sprite* sprite(const std::string& file);

// A sprite of the picture tinted with the colour (the pressed or disabled image of a button).
jb::Sprite* tinted(const std::string& file, const jb::Color3B& color);

// A button whose pressed image is the same picture tinted (80, 80, 80) unless another tint is
// given; a disabled image only when asked for (tinted with disabledTint).
jb::MenuItemSprite* button(const std::string& file, jb::MenuItem::Callback callback,
                           const jb::Color3B& pressedTint = jb::Color3B(80, 80, 80));
jb::MenuItemSprite* buttonWithDisabled(const std::string& file, jb::MenuItem::Callback callback,
                                       const jb::Color3B& disabledTint);

// A menu at the origin with no items yet.
jb::Menu* emptyMenu();

}  // namespace screen
