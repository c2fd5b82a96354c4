// The game's one entry. SDL's Android activity calls SDL_main once the surface exists (the phone's
// Java host is already attached through JNI_OnLoad); the desktop's main calls the same function,
// with the desktop standing in for the phone's Java host. The engine's harness then runs the
// game's application object until the game ends.
#include <SDL2/SDL_main.h>

#include "GameApp.h"
#include "Platform/DesktopHost.h"

extern "C" int SDL_main(int argc, char* argv[]) {
#ifndef __ANDROID__
    DesktopHost host;
    JniCall::setHostBridge(&host);
#endif
    GameApp app;
    const int status = jb::runApplication(app, argc, argv);
#ifndef __ANDROID__
    JniCall::setHostBridge(nullptr);
#endif
    return status;
}

// Where SDL supplies the process entry (Android, Windows) it calls SDL_main itself.
#if !defined(SDL_MAIN_NEEDED) && !defined(SDL_MAIN_AVAILABLE)
int main(int argc, char** argv) { return SDL_main(argc, argv); }
#endif
