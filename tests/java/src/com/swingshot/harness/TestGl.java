package com.swingshot.harness;

/** Test-only: a phone's GL surface played on the calling thread with an EGL pbuffer context. */
public final class TestGl {
    private TestGl() {}

    /** Replaces the context made before with a new one, current on this thread; "" or why not. */
    public static native String makeContext(int width, int height);
    public static native void destroyContext();
    /** The surface's pixels, RGBA, top row first. */
    public static native byte[] readFrame();
}
