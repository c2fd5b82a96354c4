#pragma once
#include <string>

#include "base/Types.h"

namespace jb {
class Node;
}

// Small pieces shared by the hero, weapon and item screens.
namespace shop {

// The coin font's digits are drawn this much larger than the screens' stated label scales: this
// game's font has small glyphs for its size, and at the stated scales the numbers of the shop
// would be three or four pixels high on the 480 x 320 screen.
inline constexpr float kCoinFontBoost = 2.0f;

// A file name or text made from a printf format with one integer ("hero/hero%d.png", "count_%d").
std::string numbered(const char* format, int n);

// Where a node of that size sits with half its size in from the bottom-right corner of the window.
jb::Vec2 bottomRight(const jb::Node* node);

// Replaces the running scene by a new one holding a new main menu (no transition, no save).
void openMainMenu();

// Sends a usage event (kind, value, first and second text).
void report(int kind, int value, const std::string& text1, const std::string& text2);

}  // namespace shop
