/*
 * Edits one line of UTF-8 text with a bitmap font, taking its input from the director's keyboard
 * while it has the focus. Committed text is filtered into text_ and counted in count_, while a
 * composition in progress is kept apart and only displayed. Changes to either end in layoutText(),
 * which refreshes the labels, the scale and the caret. Gaining focus is split between a wish
 * (wantsAttach_) and the actual state (attached_), so a field can ask for it before it is on
 * stage.
 */
#include "scene/TextField.h"

#include <algorithm>

#include "app/Director.h"
#include "base/Log.h"
#include "formats/Utf8.h"
#include "scene/LabelBMFont.h"
#include "scene/Layer.h"

namespace jb {

namespace {

// The length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when the bytes
// there are not one (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
size_t sequenceAt(const std::string& text, size_t i, unsigned& cp) {
    size_t at = i;
    bool wellFormed = false;
    cp = utf8::decode(text, at, &wellFormed);
    return wellFormed ? at - i : 0;
}

// Covers the ASCII controls, delete and U+0080..U+009F, so pasted line breaks and tabs never enter
// the text.
bool isControl(unsigned cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TextField* TextField::create(const std::string& fntFile, const Size& size, size_t maxCharacters) {
    return createAutoreleased<TextField>(fntFile, size, maxCharacters);
}

bool TextField::init(const std::string& fntFile, const Size& size, size_t maxCharacters) {
    assert(maxCharacters > 0 && "a text field holds at least one character");
    if (!Node::init()) return false;
    font_ = BMFontConfig::load(fntFile);
    label_ = LabelBMFont::create("", fntFile);
    composing_ = LabelBMFont::create("", fntFile);
    placeholder_ = LabelBMFont::create("", fntFile);
    caret_ = LayerColor::create(Color4B(255, 255, 255, 255));
    // Has to precede layoutText(), which uses the font and all four nodes unchecked.
    if (!font_ || !label_ || !composing_ || !placeholder_ || !caret_) {
        log("TextField: cannot use the font %s", fntFile.c_str());
        return false;
    }
    maxCharacters_ = maxCharacters;
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    textHeight_ = size.height * 0.6f;
    for (LabelBMFont* label : {label_, composing_, placeholder_}) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        addChild(label, 1);
    }
    composing_->setColor(Color3B(255, 230, 120));
    placeholder_->setColor(Color3B(150, 150, 150));
    caret_->setVisible(false);
    addChild(caret_, 2);
    layoutText();
    return true;
}

TextField::~TextField() {
    // The keyboard was given a plain this pointer, so the focus must be given up before the object
    // goes.
    if (attached_) Director::getInstance()->getKeyboard().releaseFocus(this);
}

void TextField::attachWithIME() {
    // Recorded even when the field is not running; onEnter() then attaches it.
    wantsAttach_ = true;
    if (!isRunning() || attached_) return;
    Director::getInstance()->getKeyboard().setFocus(this, true);
    attached_ = true;
    caret_->setVisible(true);
    schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, "caret", kBlinkInterval);
    // With attached_ now set, this also reports the input area to the keyboard.
    layoutText();
}

void TextField::detachWithIME() {
    wantsAttach_ = false;
    // attached_ is not cleared here but in focusLost(), together with the blinking and the
    // composition.
    if (attached_) Director::getInstance()->getKeyboard().releaseFocus(this);
}

// Leaves wantsAttach_ alone and discards text that was still being composed.
void TextField::focusLost() {
    attached_ = false;
    composition_.clear();
    unschedule("caret");
    caret_->setVisible(false);
    layoutText();
}

void TextField::onEnter() {
    Node::onEnter();
    if (wantsAttach_) attachWithIME();
}

void TextField::onExit() {
    // Detaching withdraws the wish, so it is saved and put back: a field that leaves the stage
    // with the focus takes it again on the next onEnter().
    const bool wanted = wantsAttach_;
    detachWithIME();
    wantsAttach_ = wanted;
    Node::onExit();
}

void TextField::setText(const std::string& text) {
    text_.clear();
    count_ = 0;
    composition_.clear();
    // Goes through the same filter and limit as typing, and calls the change handler if anything
    // was accepted. The layout after it is needed for the case where nothing was.
    insertText(text);
    layoutText();
}

void TextField::setPlaceholder(const std::string& text) {
    placeholder_->setString(text);
    layoutText();
}

void TextField::setTextColor(const Color3B& color) { label_->setColor(color); }
void TextField::setPlaceholderColor(const Color3B& color) { placeholder_->setColor(color); }
void TextField::setCompositionColor(const Color3B& color) { composing_->setColor(color); }

void TextField::setTextHeight(float height) {
    textHeight_ = height;
    layoutText();
}

void TextField::insertText(const std::string& text) {
    bool grew = false;
    // The limit counts code points, not bytes. With a limit of 5 and 4 already held, "ab" adds
    // only "a". Control characters are skipped without counting, and a malformed byte is stepped
    // over singly so that decoding resumes at the next one.
    for (size_t i = 0; i < text.size() && count_ < maxCharacters_;) {
        unsigned cp = 0;
        const size_t length = sequenceAt(text, i, cp);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!isControl(cp)) {
            text_.append(text, i, length);
            ++count_;
            grew = true;
        }
        i += length;
    }
    // One notification for the whole insertion, however many characters it held.
    if (grew) changed();
}

void TextField::setComposition(const std::string& text, int) {
    // The composition is only shown; what the input method commits arrives as text.
    composition_.clear();
    for (size_t i = 0; i < text.size();) {
        unsigned cp = 0;
        const size_t length = sequenceAt(text, i, cp);
        if (length != 0 && !isControl(cp)) composition_.append(text, i, length);
        // A malformed sequence has length 0, and without the step of 1 the loop would never end.
        i += length == 0 ? 1 : length;
    }
    layoutText();
}

void TextField::deleteLastCharacter() {
    if (text_.empty()) return;
    // Walks back from the last byte to the start of its character: in "aé" (61 C3 A9) it steps
    // from A9 to C3 and erases both. text_ holds only well-formed sequences, so each call removes
    // exactly one counted character.
    size_t end = text_.size() - 1;
    while (end > 0 && isContinuation(text_[end])) --end;
    text_.erase(end);
    --count_;
    changed();
}

void TextField::keyPressed(SDL_Keycode key, Uint16 mods, bool repeat) {
    // A handler may close whatever holds the field.
    RefPtr<TextField> keep(this);
    const bool command = (mods & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // While a composition is open, Return does not submit the field. Ignoring repeats
            // keeps a held key from submitting again and again.
            if (!repeat && composition_.empty() && onSubmit_) onSubmit_();
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!repeat && onCancel_) onCancel_();
            break;
        case SDLK_BACKSPACE:
            // Committed text stays untouched while a composition is open. Repeats are allowed
            // here, so holding the key goes on deleting.
            if (composition_.empty()) deleteLastCharacter();
            break;
        case SDLK_v:
            if (command) insertText(Keyboard::clipboardText());
            break;
        case SDLK_INSERT:
            if (mods & KMOD_SHIFT) insertText(Keyboard::clipboardText());
            break;
        default: break;
    }
}

void TextField::changed() {
    // Done before the handler runs, so the handler finds the field already laid out with the new
    // text.
    layoutText();
    if (onChange_) onChange_();
}

std::string TextField::shown(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned cp = 0;
        size_t length = sequenceAt(text, i, cp);
        if (length == 0) length = 1;
        // Code points the font lacks show as '?', but only in the returned copy; text_ keeps the
        // real character.
        if (font_->glyphs.count(cp)) {
            out.append(text, i, length);
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

void TextField::layoutText() {
    const Size& size = getContentSize();
    // The font's line height is in pixels; dividing by the content scale factor gives points, the
    // unit of the field's size.
    const float lineHeight = font_->lineHeight / Director::getInstance()->getContentScaleFactor();
    const float fullScale = textHeight_ / lineHeight;
    const float margin = std::max(2.f, size.height * 0.2f);
    const float room = std::max(1.f, size.width - 2 * margin);

    label_->setString(shown(text_));
    composing_->setString(shown(composition_));
    const float width = label_->getContentSize().width + composing_->getContentSize().width;
    // Both labels share one scale so that they read as one line. At size 200x40 the margin is 8
    // and the room 184; with a full scale of 0.8, a width of 300 would need 240, so the scale
    // drops to 184 / 300, about 0.61. Empty text never reaches the division, because room is at
    // least 1.
    const float scale = width * fullScale > room ? room / width : fullScale;
    label_->setScale(scale);
    composing_->setScale(scale);
    label_->setPosition(margin, size.height / 2);
    // The content size is unscaled, so it is multiplied by the scale to find where the committed
    // text ends.
    composing_->setPosition(margin + label_->getContentSize().width * scale, size.height / 2);

    const bool empty = text_.empty() && composition_.empty();
    placeholder_->setVisible(empty);
    const float placeholderWidth = placeholder_->getContentSize().width;
    placeholder_->setScale(placeholderWidth * fullScale > room ? room / placeholderWidth : fullScale);
    placeholder_->setPosition(margin, size.height / 2);

    const float caretHeight = textHeight_ * 0.8f;
    caret_->setContentSize(Size(std::max(1.5f, textHeight_ * 0.08f), caretHeight));
    // Sits one point after the text but no further than the right margin: in the example above, 8
    // + 184 + 1 = 193 is held at 192.
    caret_->setPosition(std::min(size.width - margin, margin + width * scale + 1), (size.height - caretHeight) / 2);
    if (attached_) {
        // Shows the caret at once after an edit, even if the blink had just hidden it.
        caret_->setVisible(true);
        // The keyboard gets the field's rectangle in world coordinates as it stands at this
        // layout.
        const Vec2 low = convertToWorldSpace(Vec2(0, 0));
        const Vec2 high = convertToWorldSpace(Vec2(size.width, size.height));
        Director::getInstance()->getKeyboard().setTextInputArea(low.x, low.y, high.x - low.x, high.y - low.y);
    }
}

}  // namespace jb
