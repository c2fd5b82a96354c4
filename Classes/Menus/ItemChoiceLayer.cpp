/*
 * Builds a clipped column of shop packs and turns its scroll position into the profile's current
 * item. Touches go to m_scroll, which is set up to move m_list; on each update the list's height
 * is turned into a row index by pickedAt() and stored. The item shop reads that index back through
 * getCurItem(), so the profile is the link between this list and the panels.
 */
#include "Menus/ItemChoiceLayer.h"

#include <cmath>

#include "GameData/GameConfigData.h"
#include "Menus/ShopRules.h"
#include "Menus/ShopSupport.h"
#include "Survival/ScreenSupport.h"
#include "input/Touch.h"
#include "render/Renderer.h"
#include "scene/Sprite.h"

ItemChoiceLayer* ItemChoiceLayer::create() { return jb::createAutoreleased<ItemChoiceLayer>(); }

jb::Rect ItemChoiceLayer::clipRect() { return {0, 0, 370 * gScaleX, 396 * gScaleY}; }

int ItemChoiceLayer::getCurItem() { return GameConfigData::sharedGameConfigData()->getCurItemId(); }

// Adding 100 to a pitch of 96 leaves a remainder of 4 at each rest position. At scale 1, y = 96
// gives v = 196, remainder 4 and k = 1; y = 97 gives remainder 5 and no pick, while y = 92 still
// gives k = 1.
bool ItemChoiceLayer::pickedAt(float y, int& k) {
    const int v = static_cast<int>(std::trunc(std::trunc(y) + 100 * gScaleY));
    const int p = static_cast<int>(std::trunc(kPitch * gScaleY));
    if (v % p > 4) return false;
    k = static_cast<int>(std::trunc(v / (kPitch * gScaleY))) - 1;
    return true;
}

bool ItemChoiceLayer::init() {
    if (!Layer::init()) return false;
    m_count = shop::kPackCount;
    takeTouchesOneByOne(kTouchPriority, false);
    setClipRect(clipRect());   // the list is drawn only inside its window

    jb::Sprite* backdrop = screen::sprite("up/bkgPoint.png");
    backdrop->setPosition(screen::ref(400, 230));
    const jb::Size size = backdrop->getContentSize();
    if (size.width > 0 && size.height > 0) backdrop->setScale(1057 * gScaleX / size.width, 598 * gScaleY / size.height);
    addChild(backdrop, -1111);

    m_list = jb::Node::create();
    m_list->setPosition(0, 0);
    addChild(m_list, 0);
    for (int k = 0; k < m_count; ++k) {
        const int shopId = shop::packs()[k].shopId;
        jb::Node* entry = jb::Node::create();
        entry->setPosition(screen::ref(185, kTopSlotY - kPitch * k));
        m_list->addChild(entry);
        entry->addChild(screen::sprite("item/board.png"), -1);
        const bool coins = shop::packs()[k].content == shop::Pack::Coins;
        jb::Sprite* picture =
            screen::sprite(coins ? std::string("purchase/coinGif.png") : shop::numbered("item/item%d.png", shopId));
        // The coin heap is taller than the entry's board; at 0.75 it stays inside it.
        if (coins) picture->setScale(0.75f);
        entry->addChild(picture, 0);
        m_entries.push_back(entry);
    }

    // A saved index outside the packs falls back to the first one. Raising the list by one pitch
    // per index brings entry k, built at kTopSlotY - kPitch * k, back to kTopSlotY.
    int picked = getCurItem();
    if (picked < 0 || picked >= m_count) picked = 0;
    m_list->setPositionY(picked * kPitch * gScaleY);

    jb::ScrollSnap::Config scroll;
    scroll.axis = jb::ScrollSnap::Axis::Y;
    scroll.pitch = kPitch * gScaleY;
    scroll.firstIndex = 0;
    scroll.lastIndex = m_count - 1;
    // Both limits lie between two rows. With three packs at scale 1 they are -48 and 240, where
    // pickedAt() finds a remainder of 52 and reports no pick.
    scroll.claimMin = scroll.softMin = -48 * gScaleY;
    scroll.claimMax = scroll.softMax = (m_count - 0.5f) * kPitch * gScaleY;
    scroll.overscroll = jb::ScrollSnap::Overscroll::Stop;
    scroll.area = clipRect();
    m_scroll = jb::ScrollSnap(m_list, scroll);

    scheduleUpdate();
    return true;
}

// Between two rows nothing is stored, so the last pick stands until the next row arrives.
void ItemChoiceLayer::update(float) {
    int k = 0;
    if (!pickedAt(m_list->getPositionY(), k)) return;
    GameConfigData* profile = GameConfigData::sharedGameConfigData();
    if (k != profile->getCurItemId()) profile->setCurItemId(k);
}

bool ItemChoiceLayer::onTouchBegan(jb::Touch* touch) { return m_scroll.touchBegan(touch->getLocation()); }

void ItemChoiceLayer::onTouchMoved(jb::Touch* touch) { m_scroll.touchMoved(touch->getLocation()); }

void ItemChoiceLayer::onTouchEnded(jb::Touch* touch) { m_scroll.touchEnded(touch->getLocation()); }

