// The desktop entry point: the engine's harness runs the game's application object.
#include "GameApp.h"

int main(int argc, char** argv) {
    GameApp app;
    return jb::runApplication(app, argc, argv);
}
