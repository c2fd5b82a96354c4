#pragma once
#include <functional>
#include <memory>
#include <string>

#include "input/Keyboard.h"
#include "scene/Node.h"

namespace jb {

struct BMFontConfig;
class LabelBMFont;
class LayerColor;

// One line of typed text in a bitmap font, edited at its end: typed and pasted text (Ctrl+V,
// Shift+Insert) is added, Backspace takes away the last character (never part of one), Return
// submits and Escape (or the Back key) cancels. An input method's text being composed shows after
// the text in the composition colour. The text is kept to a number of characters; control
// characters and bytes that are not UTF-8 are dropped. A character the font lacks shows as "?"
// (the text keeps it). Text wider than the field is drawn smaller to fit; the placeholder shows
// while the field is empty. The content rectangle is the field; the anchor is its centre.
class TextField : public Node, public KeyboardReceiver {
public:
    using Handler = std::function<void()>;

    // Null (logged) when the font cannot be loaded.
    static TextField* create(const std::string& fntFile, const Size& size, size_t maxCharacters);
    bool init(const std::string& fntFile, const Size& size, size_t maxCharacters);
    ~TextField() override;

    // Takes the keyboard (and text input) while the field is running; detach gives it back.
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    size_t characterCount() const { return count_; }
    size_t maxCharacters() const { return maxCharacters_; }
    const std::string& getComposition() const { return composition_; }
    void setPlaceholder(const std::string& text);

    void setTextColor(const Color3B& color);
    void setPlaceholderColor(const Color3B& color);
    void setCompositionColor(const Color3B& color);
    // The text's height, in points (the font is scaled to it).
    void setTextHeight(float height);

    void setOnSubmit(Handler handler) { onSubmit_ = std::move(handler); }
    void setOnCancel(Handler handler) { onCancel_ = std::move(handler); }
    void setOnChange(Handler handler) { onChange_ = std::move(handler); }

    void onEnter() override;
    void onExit() override;

    void insertText(const std::string& text) override;
    void setComposition(const std::string& text, int cursor) override;
    void keyPressed(SDL_Keycode key, Uint16 mods, bool repeat) override;
    void focusLost() override;

    static constexpr float kBlinkInterval = 0.5f;

private:
    std::string shown(const std::string& text) const;
    void deleteLastCharacter();
    void changed();
    void layoutText();

    std::shared_ptr<const BMFontConfig> font_;
    LabelBMFont* label_ = nullptr;        // child
    LabelBMFont* composing_ = nullptr;    // child
    LabelBMFont* placeholder_ = nullptr;  // child
    LayerColor* caret_ = nullptr;         // child
    std::string text_;
    std::string composition_;
    size_t count_ = 0;
    size_t maxCharacters_ = 0;
    float textHeight_ = 0;
    bool attached_ = false;
    bool wantsAttach_ = false;
    Handler onSubmit_, onCancel_, onChange_;
};

}  // namespace jb
