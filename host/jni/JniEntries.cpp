// The shared library's entry points for a Java host: library load, the host's event entry, and
// our own entries through which a Java host drives the game (surface, frames, touches, life cycle).
// What they do is JavaHost's; here they only carry it across JNI.

#include <jni.h>

#include "engine/base/Geometry.h"
#include "engine/platform/JavaBridge.h"
#include "engine/runtime/Director.h"
#include "host/jni/JavaHost.h"
#include "shell/WyPlatform.h"

namespace {

engine::Point viewPoint(jfloat x, jfloat y) {
    return engine::Point(static_cast<float>(x), static_cast<float>(y));
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JavaBridge::setJavaVM(vm);
    // Found now, with the loader of the class that loads the library, so that threads the
    // bridge attaches later reach the host's class as well.
    if (JNIEnv* env = engine::JavaBridge::getEnv()) engine::JavaBridge::cacheClass(env, kWyHostClassName);
    return JNI_VERSION_1_4;
}

// The host's events, on any of its threads: only queued here, handled on the main loop.
JNIEXPORT jstring JNICALL Java_com_quorvan_jniSub_WyNativeInterface_CallC(JNIEnv* env, jclass, jstring name,
                                                                          jstring argument) {
    WyPlatformCallC(engine::JavaBridge::jstringToString(env, name),
                    engine::JavaBridge::jstringToString(env, argument));
    return env->NewStringUTF("");
}

// Where the game finds its assets and keeps its save; call before nativeInit.
JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeSetPaths(JNIEnv* env, jclass,
                                                                         jstring assetsDir, jstring saveDir) {
    host::JavaHost::shared().setPaths(engine::JavaBridge::jstringToString(env, assetsDir),
                                      engine::JavaBridge::jstringToString(env, saveDir));
}

// The renderer's initialisation with the surface size in pixels, on the host's rendering thread,
// with the host's GL context current. The first call starts the game and answers whether it
// started (a host that declares the entry void ignores it; nativeStartError says why not); a later
// one (a recreated surface) rebuilds the graphics state on the new context and answers true, or
// false again when the game did not start.
JNIEXPORT jboolean JNICALL Java_com_swingshot_host_NativeHost_nativeInit(JNIEnv*, jclass, jint width,
                                                                         jint height) {
    return host::JavaHost::shared().init(static_cast<int>(width), static_cast<int>(height)) ? JNI_TRUE
                                                                                            : JNI_FALSE;
}

// Why the game failed to start, in one line; empty when it started (or has not been asked to).
JNIEXPORT jstring JNICALL Java_com_swingshot_host_NativeHost_nativeStartError(JNIEnv* env, jclass) {
    return engine::JavaBridge::newJavaString(env, host::JavaHost::shared().startError());
}

// One frame of the main loop.
JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeRender(JNIEnv*, jclass) {
    host::JavaHost::shared().render();
}

JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeTouchDown(JNIEnv*, jclass, jint id, jfloat x,
                                                                          jfloat y) {
    engine::Director::getInstance()->queueTouchBegan(static_cast<int>(id), viewPoint(x, y));
}

JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeTouchMove(JNIEnv*, jclass, jint id, jfloat x,
                                                                          jfloat y) {
    engine::Director::getInstance()->queueTouchMoved(static_cast<int>(id), viewPoint(x, y));
}

JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeTouchUp(JNIEnv*, jclass, jint id, jfloat x,
                                                                        jfloat y) {
    engine::Director::getInstance()->queueTouchEnded(static_cast<int>(id), viewPoint(x, y));
}

JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativePause(JNIEnv*, jclass) {
    host::JavaHost::shared().pause();
}

JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeResume(JNIEnv*, jclass) {
    host::JavaHost::shared().resume();
}

} // extern "C"
