#pragma once
#include <string>

struct SDL_Window;

namespace jb {

// F11 on the desktop: full screen at the desktop's resolution, and back to exactly the window
// that was left (its size, place and maximised state), which SDL alone does not promise on
// every window system.
class FullscreenToggle {
public:
    void toggle(SDL_Window* window);

private:
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool maximized_ = false;
};

// The window's icon from a picture of the resources; false (logged) when it cannot be read.
bool setWindowIcon(SDL_Window* window, const std::string& file);

}  // namespace jb
