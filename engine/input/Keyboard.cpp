/*
 * Passes SDL key, text and composition events to the one receiver that holds the focus, or turns
 * unclaimed Back and Menu keys into director calls. The focus pointer and the text input flag
 * change together: setFocus and releaseFocus set both, and handleEvent reads them to route each
 * event. The receiver is not owned here, so it has to release the focus before it is destroyed.
 */
#include "input/Keyboard.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "app/Director.h"
#include "render/Renderer.h"

namespace jb {

void Keyboard::setFocus(KeyboardReceiver* receiver, bool wantsText) {
    if (focus_ && focus_ != receiver) {
        // The focus is cleared before the call, so a releaseFocus made from inside focusLost finds
        // nothing to release.
        KeyboardReceiver* previous = focus_;
        focus_ = nullptr;
        previous->focusLost();
    }
    focus_ = receiver;
    setTextInput(receiver && wantsText);
}

void Keyboard::releaseFocus(KeyboardReceiver* receiver) {
    if (!receiver || focus_ != receiver) return;
    focus_ = nullptr;
    setTextInput(false);
    receiver->focusLost();
}

void Keyboard::setTextInput(bool on) {
    // Moving from one text field to another leaves the input method running, since the flag stays
    // true and SDL is not called.
    if (on == textOn_) return;
    textOn_ = on;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void Keyboard::setTextInputArea(float x, float y, float width, float height) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !textOn_) return;
    // Window points -> design points is linear (scale and offset); turn it round.
    const Vec2 origin = renderer->windowToDesign(0, 0);
    const Vec2 unit = renderer->windowToDesign(1, 1) - origin;
    if (unit.x == 0 || unit.y == 0) return;
    SDL_Rect area;
    area.x = int(std::lround((x - origin.x) / unit.x));
    // SDL measures y downwards from the rectangle's top edge, hence y + height. With origin.y 320
    // and unit.y -0.5, a field at y 100 and 20 high gives (120 - 320) / -0.5 = 400 and a height of
    // 40.
    area.y = int(std::lround((y + height - origin.y) / unit.y));
    area.w = int(std::lround(width / std::fabs(unit.x)));
    area.h = int(std::lround(height / std::fabs(unit.y)));
    SDL_SetTextInputRect(&area);
}

void Keyboard::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (focus_) {
                focus_->keyPressed(key, event.key.keysym.mod, event.key.repeat != 0);
            } else if (event.key.repeat) {
                // A held Back key is one press.
            } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                director->dispatchBackKey();
            } else if (key == SDLK_MENU) {
                director->dispatchMenuKey();
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (focus_ && textOn_) focus_->insertText(event.text.text);
            break;
        case SDL_TEXTEDITING:
            if (focus_ && textOn_) focus_->setComposition(event.edit.text, event.edit.start);
            break;
        default: break;
    }
}

std::string Keyboard::clipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

}  // namespace jb
