/*
 * Fills two constant tables of settings, one for heroes and one for weapons, so that the card
 * strip and the upgrade dialog can serve both. Each table is built on the first call and returned
 * by reference after that, so callers may keep its address.
 */
#include "Menus/OwnerStyle.h"

const OwnerStyle& heroStyle() {
    static const OwnerStyle style = [] {
        OwnerStyle s{};
        s.kind = OwnerKind::Hero;
        s.backdropScaled = true;
        // Cards lie above the button menu because a locked card draws its price over the button;
        // the weapon style keeps that order with 1 and 0.
        s.cardZ = 11;
        s.buttonMenuZ = 10;
        s.cardBase = "hero/board.png";
        s.underBoard = nullptr;
        s.highlight = "hero/yellowboard.png";
        s.picture = "hero/hero%d.png";
        s.pictureOffset = jb::Vec2(0, -10);
        s.name = "hero/name%d.png";
        s.introduce = "hero/introduce%d.png";
        s.largeShadowOwner = -1;
        s.snapFirstIndex = -4;
        s.buttonsByScroll = false;
        s.lockedPressEvent = 14;
        s.unlockEvent = 16;
        s.dialogHighlight = "hero/yellowboard.png";
        s.bonusPicture = "up/scoreAdd.png";
        s.levelBarTinted = true;
        s.upgradeSound = EFFECT_UP_HERO;
        s.fullPressEvent = 10;
        s.fullEvent = 12;
        s.upTag = 903;
        s.fullTag = 904;
        s.exitTag = 900;
        return s;
    }();
    return style;
}

const OwnerStyle& weaponStyle() {
    static const OwnerStyle style = [] {
        OwnerStyle s{};
        s.kind = OwnerKind::Weapon;
        s.backdropScaled = false;
        s.cardZ = 1;
        s.buttonMenuZ = 0;
        s.cardBase = "weapon/bkg%d.png";
        s.underBoard = "hero/board.png";
        s.highlight = "weapon/select.png";
        s.picture = "weapon/weapon%d.png";
        s.pictureOffset = jb::Vec2(0, 0);
        s.name = "weapon/name%d.png";
        s.introduce = "weapon/introduce%d.png";
        s.largeShadowOwner = 4;
        // Agrees with OwnerViewLayer::lastRestPosition at 8 owners: 2 - 8 = -6 pitches. The hero
        // value of -4 fits 6 owners, so a change in the owner count must reach these numbers too.
        s.snapFirstIndex = -6;
        s.buttonsByScroll = true;
        s.lockedPressEvent = 15;
        s.unlockEvent = 17;
        s.dialogHighlight = "weapon/bkg%d.png";
        s.bonusPicture = "up/coinAdd.png";
        s.levelBarTinted = false;
        s.upgradeSound = EFFECT_UP_WEAPON;
        s.fullPressEvent = 11;
        s.fullEvent = 13;
        s.upTag = 703;
        s.fullTag = 704;
        s.exitTag = 700;
        return s;
    }();
    return style;
}
