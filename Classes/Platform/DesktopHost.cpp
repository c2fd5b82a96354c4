/*
 * Answers the host calls by name: quitting ends the director, and the two reward messages open the
 * dialog or show its verdict. A false return means the name was not handled here.
 */
#include "Platform/DesktopHost.h"

#include <cstring>

#include "Menus/RewardViewLayer.h"
#include "app/Director.h"

bool DesktopHost::callStringMethod(const char*, std::string&) { return false; }

bool DesktopHost::callVoidMethod(const char* name) {
    if (std::strcmp(name, "quitGame") == 0) {
        jb::Director::getInstance()->end();
        return true;
    }
    if (std::strcmp(name, "sendShowRViewMsg") == 0) {
        RewardViewLayer::open();
        return true;
    }
    return false;
}

bool DesktopHost::callVoidStringMethod(const char* name, const std::string& argument) {
    if (std::strcmp(name, "disRViewMsg") != 0) return false;
    RewardViewLayer::showResult(argument);
    return true;
}
