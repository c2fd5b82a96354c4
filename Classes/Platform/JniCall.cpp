/*
 * Routes calls both ways between the game and its host through one process-wide bridge pointer.
 * Outgoing calls name a host method and go through that pointer when it is set; incoming ones are
 * static and pass on to the HTTP client or the director. The bridge is not owned here, so it must
 * be removed before it is destroyed. Bridge and language sit outside the singleton, so both can be
 * set before it exists.
 */
#include "Platform/JniCall.h"

#include "Platform/HttpClientNode.h"
#include "app/Director.h"
#include "base/Log.h"

JniCall* JniCall::m_singleObject = nullptr;

namespace {
HostBridge* gHostBridge = nullptr;
std::string gDeviceLanguage;
}

JniCall* JniCall::sharedJniCall() {
    if (!m_singleObject) m_singleObject = new JniCall();
    return m_singleObject;
}

void JniCall::release() {
    // The class's static release() hides the one inherited from Ref; the cast is what reaches the
    // reference count.
    if (m_singleObject) static_cast<jb::Ref*>(m_singleObject)->release();
    m_singleObject = nullptr;
}

void JniCall::setHostBridge(HostBridge* bridge) { gHostBridge = bridge; }

std::string JniCall::callString(const char* name) {
    std::string result = "pc";
    if (gHostBridge) {
        // When the bridge answers false, "pc" stands whatever was written to answer; an empty
        // string that comes with true replaces it.
        std::string answer;
        if (gHostBridge->callStringMethod(name, answer)) result = answer;
    }
    return result;
}

std::string JniCall::getDeviceInf() { return callString("getDeviceInf"); }
std::string JniCall::getGameName() { return callString("getGameName"); }
std::string JniCall::getGameVersionCode() { return callString("getGameVersionCode"); }
std::string JniCall::getSpName() { return callString("getSpName"); }
std::string JniCall::getSystemVersion() { return callString("getSystemVersion"); }
std::string JniCall::getPos() { return callString("getPos"); }
std::string JniCall::getComm() { return callString("getComm"); }

void JniCall::exit() {
    jb::platformLog(jb::LogPriority::Debug, "pulmox", "JniCall::exit");
    if (gHostBridge) gHostBridge->callVoidMethod("quitGame");
}

void JniCall::showRewardView() {
    if (gHostBridge) gHostBridge->callVoidMethod("sendShowRViewMsg");
}

void JniCall::progressDialogDismiss(std::string result) {
    if (gHostBridge) gHostBridge->callVoidStringMethod("disRViewMsg", result);
}

void JniCall::rewardRequest(const std::string& code) {
    // The log gets the masked code, gainReward the whole one.
    jb::platformLog(jb::LogPriority::Debug, "pulmox", " rewardRequest %s success!",
                    HttpClientNode::maskRewardCode(code).c_str());
    HttpClientNode::sharedHttpClient()->gainReward(code);
}

void JniCall::nativeCloseApp() {
    jb::platformLog(jb::LogPriority::Debug, "pulmox", " Game exit!!!");
    jb::Director::getInstance()->end();
}

void JniCall::setDeviceLanguage(const std::string& tag) { gDeviceLanguage = tag; }

const std::string& JniCall::deviceLanguage() { return gDeviceLanguage; }
