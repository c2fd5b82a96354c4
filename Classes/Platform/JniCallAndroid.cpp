// The JNI side of the host bridge: static methods of com/utils/classes/Utils, and the two natives
// the host calls. Built into the game's shared library when a JDK or the NDK provides jni.h.
#include <jni.h>

#include <string>

#include "Platform/JniCall.h"
#include "base/Log.h"
#include "formats/Utf8.h"

namespace {

const char* const kHostClass = "com/utils/classes/Utils";
JavaVM* gVm = nullptr;
// A local reference would become invalid once JNI_OnLoad returns, while findMethod() needs the
// class for as long as the library is in use.
jclass gHostClass = nullptr;   // global reference, taken when the library is loaded

// A JNIEnv belongs to one thread, so it is looked up for each call and not stored. A thread the VM
// does not know yet is attached first; null means that no Java call is possible.
JNIEnv* currentEnv() {
    if (!gVm) return nullptr;
    JNIEnv* env = nullptr;
    jint state = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
        // spellings.
        if (gVm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
        if (gVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return env;
}

// Standard UTF-8 from the Java string's UTF-16 (the JNI's own "modified UTF-8" differs for NUL
// and for characters outside the basic plane); a lone surrogate becomes U+FFFD.
std::string toUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (!text) return out;
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return out;
    for (jsize i = 0; i < length; ++i) {
        unsigned unit = chars[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            jb::utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (chars[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            jb::utf8::append(out, 0xFFFD);
        } else {
            jb::utf8::append(out, unit);
        }
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

// A Java string from UTF-8; an ill-formed sequence becomes U+FFFD.
jstring toJava(JNIEnv* env, const std::string& text) {
    std::u16string units;
    for (char32_t code : jb::utf8::decodeAll(text)) {
        if (code >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Finds a static method of the host class; a missing one leaves no pending exception.
bool findMethod(const char* name, const char* signature, JNIEnv*& env, jclass& cls, jmethodID& method) {
    // The three output arguments may be used only after a true result; on false some of them can
    // still be unset.
    env = currentEnv();
    if (!env) return false;
    cls = gHostClass;
    if (!cls) {
        jb::log("JniCall: %s is not loaded", kHostClass);
        return false;
    }
    method = env->GetStaticMethodID(cls, name, signature);
    if (!method || env->ExceptionCheck()) {
        // GetStaticMethodID throws when the method is missing, and most JNI calls are not allowed
        // while an exception is pending.
        env->ExceptionClear();
        jb::log("JniCall: no method %s %s", name, signature);
        return false;
    }
    return true;
}

// A Java exception thrown by the host is cleared here so that it never reaches the game loop.
bool cleared(JNIEnv* env, const char* name) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    jb::log("JniCall: %s threw", name);
    return true;
}

class JniHostBridge : public HostBridge {
public:
    bool callStringMethod(const char* name, std::string& result) override {
        JNIEnv* env;
        jclass cls;
        jmethodID method;
        if (!findMethod(name, "()Ljava/lang/String;", env, cls, method)) return false;
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
        // The exception test comes before the result is used, because a call that threw has no
        // valid return value. A null string from Java still counts as success and yields an empty
        // result.
        if (cleared(env, name)) return false;
        result = toUtf8(env, text);
        env->DeleteLocalRef(text);
        return true;
    }

    bool callVoidMethod(const char* name) override {
        JNIEnv* env;
        jclass cls;
        jmethodID method;
        if (!findMethod(name, "()V", env, cls, method)) return false;
        env->CallStaticVoidMethod(cls, method);
        return !cleared(env, name);
    }

    bool callVoidStringMethod(const char* name, const std::string& argument) override {
        JNIEnv* env;
        jclass cls;
        jmethodID method;
        if (!findMethod(name, "(Ljava/lang/String;)V", env, cls, method)) return false;
        jstring text = toJava(env, argument);
        env->CallStaticVoidMethod(cls, method, text);
        // DeleteLocalRef is among the few JNI calls permitted with an exception pending, so it can
        // run before the check.
        env->DeleteLocalRef(text);
        return !cleared(env, name);
    }
};

JniHostBridge gBridge;

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Has to be set first, since currentEnv() works through it.
    gVm = vm;
    JNIEnv* env = currentEnv();
    if (!env) return JNI_ERR;
    // Looked up here because FindClass then uses the class loader that is loading this library; on
    // a natively attached thread it would search the system loader, which may not know the host's
    // class.
    jclass local = env->FindClass(kHostClass);
    if (local) {
        gHostClass = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    } else {
        env->ExceptionClear();
        // A missing class does not stop the load: the bridge is still installed, its calls return
        // false, and JniCall's getters keep answering "pc".
        jb::log("JniCall: %s not found", kHostClass);
    }
    JniCall::setHostBridge(&gBridge);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    // The bridge is removed before the VM pointer is cleared, so later JniCall requests take the
    // path without a host.
    JniCall::setHostBridge(nullptr);
    gVm = nullptr;
}

// The VM finds these natives by their exported names, which spell out the Java package, class and
// method, so both sides must be renamed together.
JNIEXPORT void JNICALL Java_com_utils_classes_Utils_nativeCloseApp(JNIEnv*, jclass) { JniCall::nativeCloseApp(); }

JNIEXPORT void JNICALL Java_com_utils_classes_Utils_rewardRequest(JNIEnv* env, jclass, jstring code) {
    JniCall::rewardRequest(toUtf8(env, code));
}

// The host calls it with the device's language (Locale.getDefault().toLanguageTag()) before the
// renderer starts the game.
JNIEXPORT void JNICALL Java_com_utils_classes_Utils_nativeSetLanguage(JNIEnv* env, jclass, jstring tag) {
    JniCall::setDeviceLanguage(toUtf8(env, tag));
}

}  // extern "C"
