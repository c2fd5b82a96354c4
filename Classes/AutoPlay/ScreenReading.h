#pragma once
#include "AutoPlay/BladePlanner.h"
#include "base/Types.h"
#include "scene/Menu.h"

// What the bot can tell of a screen by looking at it: which buttons are there and take a press.
namespace screenread {

inline constexpr jb::Rect kScreen(0, 0, BladePlanner::kScreenW, BladePlanner::kScreenH);

// Seen by a player: the node and everything above it are shown.
inline bool shown(const jb::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// A button that takes a press now: enabled, shown, in an enabled menu that is on screen.
inline bool pressable(const jb::MenuItem* item) {
    if (!item || !item->isEnabled() || !shown(item)) return false;
    const auto* menu = dynamic_cast<const jb::Menu*>(item->getParent());
    if (!menu || !menu->isEnabled() || !menu->isRunning()) return false;
    return kScreen.containsPoint(menu->convertToWorldSpace(item->getPosition()));
}

inline jb::MenuItem* itemByTag(const jb::Menu* menu, int tag) {
    if (!menu) return nullptr;
    auto* item = dynamic_cast<jb::MenuItem*>(menu->getChildByTag(tag));
    return pressable(item) ? item : nullptr;
}

// The first pressable button anywhere under node.
inline jb::MenuItem* firstPressable(const jb::Node* node) {
    for (jb::Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<jb::MenuItem*>(child); item && pressable(item)) return item;
        if (jb::MenuItem* found = firstPressable(child)) return found;
    }
    return nullptr;
}

template <class T>
T* childOfType(const jb::Node* node) {
    if (!node) return nullptr;
    for (jb::Node* child : node->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

}  // namespace screenread
