package com.utils.classes;

// Plays the Java side of the game's life: calls the two natives as the host would, and reaches
// into the game through a few natives of the test library.
public class TestDriver {
    static {
        try {
            Class.forName("com.utils.classes.Utils", true, TestDriver.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw new RuntimeException(e);
        }
    }

    public static void redeem(String code) { Utils.rewardRequest(code); }
    public static void closeApp() { Utils.nativeCloseApp(); }
    public static void tellLanguage(String tag) { Utils.nativeSetLanguage(tag); }

    public static native void setUp(String dataDir, String serverUrl);
    public static native void deliverAnswers();
    public static native void requestUserId();
    public static native void exitGame();
    public static native void showRewardView();
    public static native int diamonds();
    public static native boolean logged(String line);
    public static native String launchLanguage();
}
