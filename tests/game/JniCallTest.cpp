/*
 * Checks JniCall both without a host and with a fake one that records the calls it gets. The
 * bridge is process-wide state set by plain pointer, so the fixture clears it after each test, and
 * the test without a host relies on that.
 */
#include "FakeHost.h"
#include "GameTestSupport.h"

class JniCallTest : public GameTest {
protected:
    void TearDown() override {
        JniCall::setHostBridge(nullptr);
        GameTest::TearDown();
    }
};

TEST_F(JniCallTest, WithoutAHostGettersAnswerPcAndCallsDoNothing) {
    JniCall* host = JniCall::sharedJniCall();
    for (const std::string& value : {host->getDeviceInf(), host->getGameName(), host->getGameVersionCode(),
                                     host->getSpName(), host->getSystemVersion(), host->getPos(), host->getComm()}) {
        EXPECT_EQ(value, "pc");
    }
    host->showRewardView();
    host->progressDialogDismiss("true");
    host->exit();
    // Even with no host to quit, exit() leaves its log line.
    EXPECT_TRUE(logged("pulmox: JniCall::exit"));
}

TEST_F(JniCallTest, CallsGoToTheHostMethodsByName) {
    FakeHost fake;
    fake.strings = {{"getDeviceInf", "device-7"}, {"getGameName", "Juice"}, {"getGameVersionCode", "12"},
                    {"getSpName", "store"},       {"getSystemVersion", "14"}, {"getPos", "here"}};
    JniCall::setHostBridge(&fake);
    JniCall* host = JniCall::sharedJniCall();
    EXPECT_EQ(host->getDeviceInf(), "device-7");
    EXPECT_EQ(host->getGameName(), "Juice");
    EXPECT_EQ(host->getGameVersionCode(), "12");
    EXPECT_EQ(host->getSpName(), "store");
    EXPECT_EQ(host->getSystemVersion(), "14");
    EXPECT_EQ(host->getPos(), "here");
    EXPECT_EQ(host->getComm(), "pc");   // a method the host does not have
    host->showRewardView();
    host->progressDialogDismiss("netError");
    host->exit();
    // The list is compared in call order. It shows which host method each call maps to, such as
    // exit() to quitGame, and that getComm was tried before "pc" was returned.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"getDeviceInf", "getGameName", "getGameVersionCode", "getSpName",
                                                     "getSystemVersion", "getPos", "getComm", "sendShowRViewMsg",
                                                     "disRViewMsg(netError)", "quitGame"}));
}

TEST_F(JniCallTest, TheSingletonIsReleasedAndMadeAgain) {
    long before = jb::Ref::liveCount();
    JniCall::sharedJniCall();
    JniCall::release();
    // At most, not equal: if the singleton already existed, the first count includes it and
    // release brings the total one lower.
    EXPECT_LE(jb::Ref::liveCount(), before);
    EXPECT_NE(JniCall::sharedJniCall(), nullptr);
}
