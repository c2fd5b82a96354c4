/*
 * Builds touchable buttons and the layer that routes a touch to them. An item holds the enabled
 * and selected flags and a callback; its sprite version turns the flags into a choice of one
 * visible image. The menu hit-tests its children, then drives the chosen item through selected(),
 * unselected() and activate() as began, moved and ended events arrive. One touch is followed at a
 * time, and the pressed item is retained for as long as selectedItem_ points at it.
 */
#include "scene/Menu.h"

#include "app/Director.h"
#include "base/Log.h"
#include "input/Touch.h"
#include "scene/Sprite.h"

namespace jb {

namespace {
constexpr int kNormalTag = 0x6e6f;
constexpr int kSelectedTag = 0x7365;
constexpr int kDisabledTag = 0x6469;
}  // namespace

// ---- MenuItem

bool MenuItem::init(Callback callback) {
    // With a centred anchor, setPosition places the middle of the item, which the align methods of
    // Menu count on.
    anchor_ = {0.5f, 0.5f};
    callback_ = std::move(callback);
    // Colour and opacity set on the item reach its image children, so fading the item fades the
    // picture.
    cascadeColor_ = cascadeOpacity_ = true;
    return true;
}

void MenuItem::activate() {
    // This also covers direct calls to activate(), not just those that come from a touch.
    if (!enabled_) return;
    // The callback may remove the item; keep it alive until the call returns.
    retain();
    // Call a copy: the callback may call setCallback() on this item, which would replace the
    // function object while it is still running.
    Callback callback = callback_;
    if (callback) callback(this);
    release();
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        log("menu item: no normal image");
        return false;
    }
    // The base init comes first and cannot fail; the image setters below then add the children and
    // settle which one shows.
    MenuItem::init(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// slot is a reference to one of the three image members, so the assignment updates the member
// itself. The slot is a plain pointer; the reference that keeps the image alive is the one
// addChild takes. addChild asserts that the image has no parent, so each slot needs a node of its
// own.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Setting the same image again must stop here, because removing it first could destroy the
    // node that is about to be added.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image, 0, tag);
        // With the anchor at the corner, position (0, 0) lines the image up with the item's
        // content rectangle.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // The touch area follows the normal image. Clearing that image keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_image_, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback: a disabled item without a disabled image, or a pressed one
    // without a selected image, still shows it. Being disabled wins over being selected.
    Node* shown = normal_;
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selected_image_) {
        shown = selected_image_;
    }
    for (Node* image : {normal_, selected_image_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return createAutoreleased<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         Callback callback) {
    Sprite* n = Sprite::create(normal);
    if (!n) return false;
    // The pressed and disabled pictures are optional. A null sprite leaves its slot empty and the
    // normal picture is shown for that state.
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return MenuItemSprite::init(n, s, d, std::move(callback));
}

// ---- Menu

Menu* Menu::create() { return createAutoreleased<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) { return createAutoreleased<Menu>(items); }

bool Menu::init() { return init(std::vector<MenuItem*>()); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // Passes the menu's colour and opacity on to the items, which pass them on to their images.
    cascadeColor_ = cascadeOpacity_ = true;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kDefaultPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Items are placed around the screen centre, where the menu stands.
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    // Rising z puts later items on top, where itemForTouch() finds them first. A skipped null uses
    // up no z: {a, null, b} gives a 0 and b 1.
    int z = 0;
    for (MenuItem* item : items) {
        if (!item) {
            log("menu: a null item is skipped");
            continue;
        }
        addChild(item, z++);
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    Vec2 location = touch->getLocation();
    if (!isInsideClipRects(location)) return nullptr;
    // Walks from the topmost child down, so overlapping items resolve to the one drawn last. This
    // needs children_ to be sorted already.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space handles scale and rotation. For a 100 x 40 item at scale
        // 2, a touch 90 right of and 30 above its centre maps to (95, 35), which is inside.
        Vec2 local = item->convertToNodeSpace(location);
        Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is still being tracked.
    if (tracking_ || !visible_ || !enabled_) return false;
    // isVisible() tells only a node's own flag, so a hidden ancestor has to be looked for up the
    // tree.
    for (Node* p = parent_; p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    // Children added or reordered since the last draw may still be out of order, and the hit test
    // depends on the order.
    sortAllChildren();
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    // The menu's own reference keeps the pointer valid if the item is removed during the touch.
    selectedItem_->retain();
    selectedItem_->selected();
    tracking_ = true;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    // selectedItem_ may be null while tracking_ is true: the finger is off all items. Sliding onto
    // an item, even a different one from the first, selects it.
    MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
    }
    selectedItem_ = current;
    if (selectedItem_) {
        selectedItem_->retain();
        selectedItem_->selected();
    }
}

void Menu::onTouchEnded(Touch*) {
    if (!tracking_) return;
    // Clear the state before the callback runs, since it may leave the scene or remove items;
    // onExit() then finds nothing to cancel. The local pointer takes over the reference, and no
    // member is used after activate().
    tracking_ = false;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // A menu disabled during the touch still unselects the item but does not activate it.
    if (enabled_) item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
        selectedItem_ = nullptr;
    }
}

void Menu::onExit() {
    // Leaving the scene in mid-touch drops the press without activating, and gives back the
    // reference on the item. The touch argument is unused, so null will do.
    onTouchCancelled(nullptr);
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Give up the press before the item leaves. tracking_ stays set, so the same touch can still
    // move on to another item.
    if (child && child == selectedItem_) {
        selectedItem_->release();
        selectedItem_ = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the gap added after the last item. Heights 40 and 20 with
    // padding 5 give 65: the first centre lies at 12.5, the second at -22.5, and the column spans
    // 32.5 to -32.5. Hidden children take up room too.
    float height = -padding;
    for (Node* child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
    // Runs left to right from the left edge. Widths 100 and 60 with padding 10 give 170, so x
    // starts at -85 and the centres land at -35 and 55.
    float x = -width / 2;
    for (Node* child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace jb
