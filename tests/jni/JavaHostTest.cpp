// A real Java VM with the tests' own com.utils.classes.Utils: the game library is loaded by the
// class, the natives are called from Java, and the host records what the game asked of it.
#include <gtest/gtest.h>

#ifdef JB_HAVE_JNI
#include <jni.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "../game/LocalServer.h"

namespace {

JNIEnv* javaEnv() {
    // The VM is created on the first call and shared by all tests in the process, since JNI does
    // not support creating another one later. A failed start is remembered too: each test then
    // stops at the null check in SetUp().
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + JB_JNI_CLASSES;
        std::string library = std::string("-Djb.gamelib=") + JB_JNI_LIBRARY;
        // The options point into the two strings' own buffers, so both strings must live until
        // JNI_CreateJavaVM returns. -Xrs makes the VM use fewer operating system signals.
        JavaVMOption options[3] = {{classPath.data(), nullptr}, {library.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* created = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        return created;
    }();
    return env;
}

class JavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = javaEnv();
        ASSERT_NE(env_, nullptr) << "no Java VM";
        // FindClass leaves a Java exception pending when it fails, and describe() prints it. The
        // class references are local ones, looked up anew for each test.
        driver_ = env_->FindClass("com/utils/classes/TestDriver");
        ASSERT_TRUE(driver_ && !env_->ExceptionCheck()) << describe();
        utils_ = env_->FindClass("com/utils/classes/Utils");
        ASSERT_NE(utils_, nullptr);
        std::filesystem::create_directories(JB_BINARY_DIR "/test-tmp");
        // mkdtemp writes the unique name over the X's in place, hence a modifiable string, and it
        // does not create parent directories, hence the call before it.
        std::string pattern = JB_BINARY_DIR "/test-tmp/jni-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        callStatic("setUp", "(Ljava/lang/String;Ljava/lang/String;)V", string(dir_), string(server_.url()));
        // Throws away what the host recorded during set-up, so that a test's first takeCalls()
        // holds its own calls alone.
        takeCalls();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // JNI expects modified UTF-8 here. It matches ordinary UTF-8 for the characters the tests
    // pass, but not for four-byte ones.
    jstring string(const std::string& s) { return env_->NewStringUTF(s.c_str()); }

    // The arguments go through C varargs, so the compiler cannot check them against the signature;
    // they must match it exactly. A failed ASSERT leaves this helper only, and the test goes on.
    template <class... Args>
    void callStatic(const char* name, const char* signature, Args... args) {
        jmethodID method = env_->GetStaticMethodID(driver_, name, signature);
        ASSERT_NE(method, nullptr) << name;
        env_->CallStaticVoidMethod(driver_, method, args...);
        ASSERT_FALSE(env_->ExceptionCheck()) << describe();
    }
    int diamonds() {
        jint value = env_->CallStaticIntMethod(driver_, env_->GetStaticMethodID(driver_, "diamonds", "()I"));
        return value;
    }
    bool logged(const std::string& line) {
        return env_->CallStaticBooleanMethod(driver_, env_->GetStaticMethodID(driver_, "logged", "(Ljava/lang/String;)Z"),
                                             string(line));
    }
    std::string takeCalls() {
        auto text = static_cast<jstring>(
            env_->CallStaticObjectMethod(utils_, env_->GetStaticMethodID(utils_, "takeCalls", "()Ljava/lang/String;")));
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        std::string result = chars;
        // The characters are invalid after the release, so they are copied into result first.
        env_->ReleaseStringUTFChars(text, chars);
        return result;
    }
    std::string describe() {
        // ExceptionDescribe also clears the pending exception, so later JNI calls are allowed
        // again.
        if (env_->ExceptionCheck()) env_->ExceptionDescribe();
        return "Java exception";
    }

    JNIEnv* env_ = nullptr;
    jclass driver_ = nullptr;
    jclass utils_ = nullptr;
    std::string dir_;
    LocalServer server_;
};

}  // namespace

TEST_F(JavaHostTest, TheGameReadsTheDeviceInformationAndAsksTheHostToQuit) {
    callStatic("requestUserId", "()V");
    callStatic("deliverAnswers", "()V");
    std::vector<Received> sent = server_.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/datacenter/role.do?");
    // The quotes in the device id must arrive escaped. The position ends in a four-byte UTF-8
    // character, which JNI's modified UTF-8 would spell in six bytes, so this also checks the
    // conversion.
    EXPECT_EQ(sent[0].body,
              "requestxml={\"deviceId\":\"device \\\"42\\\"\",\"appId\":\"10003\",\"gameName\":\"Juice Blade\","
              "\"gameSp\":\"desk\",\"gameVer\":\"7\",\"version\":\"Linux 6\","
              "\"position\":\"\xe5\x9f\x8e\xe5\xb8\x82 \xf0\x9f\x8d\x89\",\"comm\":\"pc\"}");
    // The whole string is compared, so the order of the host calls counts as well.
    EXPECT_EQ(takeCalls(), "getDeviceInf|getGameName|getSpName|getGameVersionCode|getSystemVersion|getPos");

    callStatic("showRewardView", "()V");
    EXPECT_EQ(takeCalls(), "sendShowRViewMsg");
    callStatic("exitGame", "()V");
    EXPECT_EQ(takeCalls(), "quitGame");
    EXPECT_TRUE(logged("pulmox: JniCall::exit"));

    callStatic("closeApp", "()V");
    EXPECT_TRUE(logged("pulmox:  Game exit!!!"));
}

TEST_F(JavaHostTest, RewardCodesFromJavaReachTheServerAndTheAnswerReachesTheHost) {
    struct Case {
        const char* answer;
        const char* told;
        int credit;
    };
    const Case cases[] = {{"3", "true", 400}, {"false", "false", 0}, {"", "netError", 0}};
    const std::string code = "GIFT\"\xe7\x93\x9c";
    for (const Case& c : cases) {
        // Forgets the previous case's request; otherwise the count of one below would fail from
        // the second case on.
        server_.clear();
        server_.answer("/datacenter/prize.do", c.answer);
        // Credit is measured as a difference, because diamonds won in an earlier case may still be
        // there.
        int before = diamonds();
        callStatic("redeem", "(Ljava/lang/String;)V", string(code));
        callStatic("deliverAnswers", "()V");
        EXPECT_EQ(takeCalls(), std::string("disRViewMsg ") + c.told) << c.answer;
        EXPECT_EQ(diamonds(), before + c.credit) << c.answer;
        std::vector<Received> sent = server_.received();
        ASSERT_EQ(sent.size(), 1u);
        // Skips the 11 characters of "requestxml=". With exceptions switched off, bad JSON gives a
        // value that is no object, and the next check prints the body.
        auto object = nlohmann::ordered_json::parse(sent[0].body.substr(11), nullptr, false);
        ASSERT_TRUE(object.is_object()) << sent[0].body;
        EXPECT_EQ(object.size(), 2u);
        EXPECT_EQ(object["prizeStr"], code);
        EXPECT_EQ(object["roleId"], "0");
    }
    // The log hides the first four characters of this six-character code and shows its last two.
    EXPECT_TRUE(logged("pulmox:  rewardRequest ****\"\xe7\x93\x9c success!"));
}

// The host tells the device's language before the game starts; without --language the launch
// shows the texts in it, whatever the process's locale says.
TEST_F(JavaHostTest, TheDevicesLanguageFromJavaChoosesTheTexts) {
    struct Case {
        const char* tag;
        const char* language;
    };
    // Chinese is recognised with or without script and region, and French, which has no texts
    // here, gets English.
    const Case cases[] = {{"zh-Hans-CN", "CHINES"}, {"en-US", "ENGLISH"}, {"zh", "CHINES"}, {"fr-FR", "ENGLISH"}};
    for (const Case& c : cases) {
        callStatic("tellLanguage", "(Ljava/lang/String;)V", string(c.tag));
        auto text = static_cast<jstring>(
            env_->CallStaticObjectMethod(driver_, env_->GetStaticMethodID(driver_, "launchLanguage", "()Ljava/lang/String;")));
        // Must come before the string is read: after an exception there is no valid result to
        // read.
        ASSERT_FALSE(env_->ExceptionCheck()) << describe();
        const char* chars = env_->GetStringUTFChars(text, nullptr);
        EXPECT_STREQ(chars, c.language) << c.tag;
        env_->ReleaseStringUTFChars(text, chars);
    }
}

#else
// A build without JNI still lists the suite, as skipped, instead of dropping it silently.
TEST(JavaHostTest, NeedsAJdk) { GTEST_SKIP() << "built without a JDK"; }
#endif
