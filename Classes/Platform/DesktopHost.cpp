#include "Platform/DesktopHost.h"

#include <cstring>

#include "base/Director.h"
#include "base/Log.h"

bool DesktopHost::callStringMethod(const char*, std::string&) { return false; }

bool DesktopHost::callVoidMethod(const char* name) {
    if (std::strcmp(name, "quitGame") == 0) {
        jb::Director::getInstance()->end();
        return true;
    }
    jb::debugLog("desktop host: %s is only offered by the phone's host", name);
    return false;
}

bool DesktopHost::callVoidStringMethod(const char*, const std::string&) { return false; }
