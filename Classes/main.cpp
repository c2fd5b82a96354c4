// The desktop entry point: the engine's harness runs the game's application object, with the
// desktop standing in for the phone's Java host.
#include "GameApp.h"
#include "Platform/DesktopHost.h"

int main(int argc, char** argv) {
    DesktopHost host;
    JniCall::setHostBridge(&host);
    GameApp app;
    const int status = jb::runApplication(app, argc, argv);
    JniCall::setHostBridge(nullptr);
    return status;
}
