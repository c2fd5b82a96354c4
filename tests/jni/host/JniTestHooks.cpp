// Natives of the test's TestDriver class, linked into the test copy of the game library: they set
// the game up and reach into it the way the engine and the screens would.
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "GameApp.h"
#include "GameData/GameConfigData.h"
#include "Platform/HttpClientNode.h"
#include "Platform/JniCall.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/UserDefault.h"

namespace {

// Guards gLog: collect() appends to it and logged() walks it, and an append may reallocate the
// vector, which would break a walk going on in another thread.
std::mutex gLogMutex;
std::vector<std::string> gLog;

// The unused pointer is the nullptr that setUp hands to setLogSink() along with this function. The
// line is copied, so gLog does not depend on how long the logger keeps its buffer.
void collect(const char* line, void*) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.emplace_back(line);
}

// Copies the characters before releasing them, as the pointer is not valid after that. They are in
// JNI's modified UTF-8.
std::string text(JNIEnv* env, jstring value) {
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string result = chars ? chars : "";
    env->ReleaseStringUTFChars(value, chars);
    return result;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_utils_classes_TestDriver_setUp(JNIEnv* env, jclass, jstring dir, jstring url) {
    jb::setLogQuiet(true);
    jb::setLogSink(&collect, nullptr);
    // The path is set before the reload, so that the reload already runs with the test's own
    // directory.
    jb::FileUtils::instance().setWritablePath(text(env, dir));
    jb::UserDefault::instance().reload();
    GameConfigData::purgeSharedGameConfigData();
    HttpClientNode::sharedHttpClient()->setServerUrl(text(env, url));
}

JNIEXPORT void JNICALL Java_com_utils_classes_TestDriver_deliverAnswers(JNIEnv*, jclass) {
    jb::HttpClient::instance().waitForPending(5000);
}

JNIEXPORT void JNICALL Java_com_utils_classes_TestDriver_requestUserId(JNIEnv*, jclass) {
    HttpClientNode::sharedHttpClient()->requestUserId();
}

JNIEXPORT void JNICALL Java_com_utils_classes_TestDriver_exitGame(JNIEnv*, jclass) { JniCall::sharedJniCall()->exit(); }

JNIEXPORT void JNICALL Java_com_utils_classes_TestDriver_showRewardView(JNIEnv*, jclass) {
    JniCall::sharedJniCall()->showRewardView();
}

JNIEXPORT jint JNICALL Java_com_utils_classes_TestDriver_diamonds(JNIEnv*, jclass) {
    return GameConfigData::sharedGameConfigData()->getDiamond();
}

// Compares whole lines, not parts of them, with what was collected since the first setUp; gLog is
// not emptied in between. The wanted text is fetched before locking, so that no JNI call is made
// while collect() has to wait.
JNIEXPORT jboolean JNICALL Java_com_utils_classes_TestDriver_logged(JNIEnv* env, jclass, jstring line) {
    std::string wanted = text(env, line);
    std::lock_guard<std::mutex> lock(gLogMutex);
    for (const std::string& l : gLog) {
        if (l == wanted) return JNI_TRUE;
    }
    return JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_utils_classes_TestDriver_launchLanguage(JNIEnv* env, jclass) {
    return env->NewStringUTF(GameApp::launchLanguage(""));
}

}  // extern "C"
