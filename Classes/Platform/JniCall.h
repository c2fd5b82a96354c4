#pragma once
#include <string>

#include "base/Ref.h"

// The Java host as the game sees it: static methods of com/utils/classes/Utils looked up by name
// and signature. A bridge answers false when the method cannot be found or the host is absent.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual bool callStringMethod(const char* name, std::string& result) = 0;  // ()Ljava/lang/String;
    virtual bool callVoidMethod(const char* name) = 0;                           // ()V
    virtual bool callVoidStringMethod(const char* name, const std::string& argument) = 0;  // (Ljava/lang/String;)V
};

// The game's gateway to the host. Without a host bridge (the desktop) every getter answers "pc"
// and the other calls do nothing.
class JniCall : public jb::Ref {
public:
    static JniCall* sharedJniCall();
    static void release();   // drops the singleton (application shutdown)

    // The JNI layer installs its bridge when the Java VM loads the library; null removes it.
    static void setHostBridge(HostBridge* bridge);

    std::string getDeviceInf();
    std::string getGameName();
    std::string getGameVersionCode();
    std::string getSpName();
    std::string getSystemVersion();
    std::string getPos();
    std::string getComm();

    void exit();
    void showRewardView();
    void progressDialogDismiss(std::string result);   // "true", "false" or "netError"

    // What the host's natives do in the game.
    static void nativeCloseApp();
    static void rewardRequest(const std::string& code);
    // The device's language as the host tells it before the game starts (a tag such as
    // "zh-CN" or "en"); "" until it does. The launch shows the texts in it (GameApp).
    static void setDeviceLanguage(const std::string& tag);
    static const std::string& deviceLanguage();

private:
    JniCall() = default;
    std::string callString(const char* name);

    static JniCall* m_singleObject;
};
