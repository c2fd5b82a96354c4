#pragma once
#include "Menus/ShopRules.h"
#include "ToolsFun/ToolsFun.h"
#include "base/Types.h"

// What differs between the hero screen and the weapon screen: pictures, z orders, tags, sounds,
// usage events and a few rules. One strip, one card and one upgrade dialog read it.
struct OwnerStyle {
    OwnerKind kind;
    // The strip.
    bool backdropScaled;        // "up/bkgPoint.png" stretched by the scale factors, or in plain pixels
    int cardZ;                  // card nodes in the strip
    int buttonMenuZ;            // the button menu in the strip
    const char* cardBase;       // at z -2 (a format with the owner's number, or a plain name)
    const char* underBoard;     // at z -5 under the base, or null
    const char* highlight;      // at z 0, shown on the current owner's card
    const char* picture;        // "%d" of the owner
    jb::Vec2 pictureOffset;
    const char* name;
    const char* introduce;
    int largeShadowOwner;       // the owner whose card has the large shadow, or -1
    int snapFirstIndex;         // the leftmost card position a drag may snap to
    bool buttonsByScroll;       // card buttons outside the visible window are disabled
    int lockedPressEvent;       // usage event on pressing a locked card
    int unlockEvent;            // usage event on unlocking
    // The upgrade dialog.
    const char* dialogHighlight;  // at z 0 on the dialog's card ("%d" of the owner)
    const char* bonusPicture;
    bool levelBarTinted;
    EFFECT_NAME upgradeSound;
    int fullPressEvent;         // usage event on pressing the full-upgrade button
    int fullEvent;              // usage event on a full upgrade
    int upTag, fullTag, exitTag;
};

const OwnerStyle& heroStyle();
const OwnerStyle& weaponStyle();
