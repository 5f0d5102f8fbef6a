package com.swingshot.host;

/** The entries through which a Java host drives the game library. */
public final class NativeHost {
    private NativeHost() {}

    public static native void nativeSetPaths(String assetsDir, String saveDir);
    /** Starts the game at the first call (false when it failed: see nativeStartError). */
    public static native boolean nativeInit(int width, int height);
    public static native String nativeStartError();
    public static native void nativeRender();
    public static native void nativeTouchDown(int id, float x, float y);
    public static native void nativeTouchMove(int id, float x, float y);
    public static native void nativeTouchUp(int id, float x, float y);
    public static native void nativePause();
    public static native void nativeResume();
    public static native int nativePendingEvents();
    public static native String nativeTakeEvents();
    public static native String nativeTakeMessages();
    public static native String nativeTakeNotifications();
    public static native String nativeCallHost(String command, String argument);
    public static native String nativeCallHostFromNewThread(String command, String argument);
}
