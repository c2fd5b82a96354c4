#pragma once
#include "Platform/JniCall.h"

// The desktop program's stand-in for the Java host: it knows no device information (the getters
// keep answering "pc"), quitting ends the frame loop so that the program exits normally, and the
// reward-code dialog and its verdict are the game's own (Menus/RewardViewLayer), over the game.
class DesktopHost : public HostBridge {
public:
    bool callStringMethod(const char* name, std::string& result) override;
    bool callVoidMethod(const char* name) override;
    bool callVoidStringMethod(const char* name, const std::string& argument) override;
};
