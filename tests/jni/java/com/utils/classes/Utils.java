package com.utils.classes;

import java.util.ArrayList;
import java.util.List;

// The tests' own host class: answers the device getters and records what the game asks of it.
// getComm is left out on purpose: the game must answer "pc" for a method the host lacks.
public class Utils {
    static {
        System.load(System.getProperty("jb.gamelib"));
    }

    private static final List<String> calls = new ArrayList<>();

    public static String getDeviceInf() { calls.add("getDeviceInf"); return "device \"42\""; }
    public static String getGameName() { calls.add("getGameName"); return "Juice Blade"; }
    public static String getGameVersionCode() { calls.add("getGameVersionCode"); return "7"; }
    public static String getSpName() { calls.add("getSpName"); return "desk"; }
    public static String getSystemVersion() { calls.add("getSystemVersion"); return "Linux 6"; }
    public static String getPos() { calls.add("getPos"); return "\u57ce\u5e02 \ud83c\udf49"; }

    public static void quitGame() { calls.add("quitGame"); }
    public static void sendShowRViewMsg() { calls.add("sendShowRViewMsg"); }
    public static void disRViewMsg(String result) { calls.add("disRViewMsg " + result); }

    public static native void nativeCloseApp();
    public static native void rewardRequest(String code);
    public static native void nativeSetLanguage(String tag);

    public static String takeCalls() {
        String joined = String.join("|", calls);
        calls.clear();
        return joined;
    }
}
