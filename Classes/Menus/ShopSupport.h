#pragma once
#include <string>

#include "Survival/ScreenSupport.h"
#include "base/Types.h"

namespace jb {
class Node;
}

// Small pieces shared by the hero, weapon and item screens.
namespace shop {

// The coin font's legible scale, shared with the screens around a fight.
using screen::coinFontScale;
using screen::kCoinFontMinScale;

// A file name or text made from a printf format with one integer ("hero/hero%d.png", "count_%d").
std::string numbered(const char* format, int n);

// Where a node of that size sits with half its size in from the bottom-right corner of the window.
jb::Vec2 bottomRight(const jb::Node* node);

// Replaces the running scene by a new one holding a new main menu (no transition, no save).
void openMainMenu();

// Sends a usage event (kind, value, first and second text).
void report(int kind, int value, const std::string& text1, const std::string& text2);

// A press that cannot be paid changes nothing; this tells the player why: a short message over
// the middle of the running screen ("Not enough diamonds" or "... coins", a picture like every
// text of the screens) that fades by itself. A newer message takes the place of one still shown.
enum class Shortage { Diamonds, Coins };
inline constexpr int kShortageTag = 7070;    // the message's tag in the running scene
inline constexpr int kShortageZ = 5000;      // over the screens' dialogs
inline constexpr float kShortageSeconds = 1.9f;   // from the press until it has faded
const char* shortagePicture(Shortage what);
void tellShortage(Shortage what);

}  // namespace shop
