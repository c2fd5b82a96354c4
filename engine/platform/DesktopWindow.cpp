/*
 * Switches an SDL window between windowed and desktop full screen, keeping the windowed geometry
 * in the FullscreenToggle object, and sets the window's icon from an image file.
 */
#include "platform/DesktopWindow.h"

#include <SDL2/SDL.h>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "render/Image.h"

namespace jb {

void FullscreenToggle::toggle(SDL_Window* window) {
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (!(flags & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        maximized_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        // Saved before the switch, while SDL still reports the windowed position and size.
        SDL_GetWindowPosition(window, &x_, &y_);
        SDL_GetWindowSize(window, &width_, &height_);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            log("full screen: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    // A maximized window is maximized again instead of being given the saved size and position.
    if (maximized_) {
        SDL_MaximizeWindow(window);
        return;
    }
    SDL_SetWindowSize(window, width_, height_);
    SDL_SetWindowPosition(window, x_, y_);
}

bool setWindowIcon(SDL_Window* window, const std::string& file) {
    std::string bytes, error;
    Image icon;
    if (!FileUtils::instance().getFileData(file, bytes)) return false;
    if (!decodeImage(bytes, icon, error)) {
        log("window icon %s: %s", file.c_str(), error.c_str());
        return false;
    }
    // The surface borrows the pixels of icon without copying, so icon must outlive it.
    // SDL_SetWindowIcon makes its own copy, which lets the surface be freed straight after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("window icon %s: %s", file.c_str(), SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace jb
