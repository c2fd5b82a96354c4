/*
 * Calls the desktop host through the JniCall singleton, as the game does: the string getters
 * answer "pc", the dialog calls leave the director running, and exit ends it.
 */
#include <gtest/gtest.h>

#include "Platform/DesktopHost.h"
#include "Platform/JniCall.h"
#include "app/Director.h"
#include "base/Log.h"

// The desktop program's host: no device information, quitting ends the frame loop.
TEST(DesktopHostTest, QuittingEndsTheFrameLoopAndTheGettersStayPc) {
    jb::setLogQuiet(true);
    DesktopHost host;
    JniCall::setHostBridge(&host);
    JniCall* jni = JniCall::sharedJniCall();
    for (const std::string& value : {jni->getDeviceInf(), jni->getGameName(), jni->getGameVersionCode(),
                                     jni->getSpName(), jni->getSystemVersion(), jni->getPos(), jni->getComm()})
        EXPECT_EQ(value, "pc");
    jni->showRewardView();
    jni->progressDialogDismiss("true");
    EXPECT_FALSE(jb::Director::getInstance()->hasEnded()) << "only quitting ends the program";
    jni->exit();
    EXPECT_TRUE(jb::Director::getInstance()->hasEnded());
    // The bridge points to the local `host`, so it is cleared before that object goes out of
    // scope.
    JniCall::setHostBridge(nullptr);
    jb::Director::getInstance()->purge();
    jb::setLogQuiet(false);
}
