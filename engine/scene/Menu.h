#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "scene/Layer.h"

namespace jb {

// A button. It reacts once a touch that began on it ends on it: activate() calls the callback
// with the item as sender.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    bool init(Callback callback);
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // The item's rectangle in its parent's space (its bounding box).
    Rect rect() const { return boundingBox(); }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A button drawn by up to three nodes (usually sprites): normal, pressed (selected) and disabled.
// The content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target,
                                  void (T::*method)(Ref*)) {
        return create(normal, selected, disabled, [target, method](Ref* sender) { (target->*method)(sender); });
    }
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target, void (T::*method)(Ref*)) {
        return create(normal, selected, nullptr, target, method);
    }
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_image_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selected_image_ = nullptr;
    Node* disabled_ = nullptr;
};

// MenuItemSprite of picture files.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled, Callback callback);
};

// Holds menu items and takes single touches for them (priority -128, swallowing): a touch that
// begins on an enabled, visible item selects it; moving off unselects it; lifting the finger on
// it activates it. A disabled or hidden menu takes no touches, nor a touch outside the clip
// rectangle of the menu or of one of its ancestors (Node::setClipRect).
class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    template <class... I>
    static Menu* create(MenuItem* first, I*... rest) {
        return createWithArray({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The touch priority (the name menus have always used for it).
    void setHandlerPriority(int priority) { setTouchPriority(priority); }

    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    MenuItem* itemForTouch(const Touch* touch) const;

private:
    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
    bool tracking_ = false;
};

}  // namespace jb
