#pragma once
#include <vector>

#include "scene/Layer.h"
#include "scene/ScrollSnap.h"

// The item shop's list: the packs in a vertically scrolling, clipped column. The pack whose entry
// sits in the top slot is the picked one; it is stored in the profile as the current item while
// the list moves.
class ItemChoiceLayer : public jb::Layer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr float kPitch = 96;   // row pitch, reference frame
    // The picked pack's slot: the list begins at the top of its window, under the scroll rod, and
    // the two other packs show below it (at 177, half-way down, the window's top half was empty).
    static constexpr float kTopSlotY = 290;

    static ItemChoiceLayer* create();
    bool init() override;

    // The profile's current item.
    static int getCurItem();
    // At scroll position y, whether an entry is within a few pixels above its rest position, and
    // which (k, not checked against the list: a list dragged past its ends gives any number).
    static bool pickedAt(float y, int& k);

    void update(float dt) override;
    bool onTouchBegan(jb::Touch* touch) override;
    void onTouchMoved(jb::Touch* touch) override;
    void onTouchEnded(jb::Touch* touch) override;

    static jb::Rect clipRect();
    jb::Node* getList() const { return m_list; }
    jb::Node* getEntry(int k) const { return m_entries[k]; }
    int getCount() const { return m_count; }

private:
    int m_count = 0;
    jb::Node* m_list = nullptr;   // child
    std::vector<jb::Node*> m_entries;
    jb::ScrollSnap m_scroll;
};
