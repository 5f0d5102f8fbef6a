// The shared library's entry points for a Java host: library load, the host's event entry, and
// our own entries through which a Java host drives the game (surface, frames, touches, life cycle).

#include <jni.h>

#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/runtime/Director.h"
#include "host/jni/JniSurface.h"
#include "shell/AppDelegate.h"
#include "shell/WyAsync.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"
#include "shell/WyPlatformDelegate.h"

namespace {

// What reached the game from the host, for a host's diagnostics and the Java harness.
struct Trace {
    std::mutex lock;
    std::string events;   // "name\targument\n" per event handed to the receiver
    std::string messages; // "id\n" per message posted on the bus
    std::string notices;  // "name\n" per engine notification
};

Trace& trace() {
    static Trace* t = new Trace();
    return *t;
}

void appendTrace(std::string Trace::*field, const std::string& text) {
    std::lock_guard<std::mutex> guard(trace().lock);
    (trace().*field) += text;
}

std::string takeTrace(std::string Trace::*field) {
    std::lock_guard<std::mutex> guard(trace().lock);
    std::string taken;
    taken.swap(trace().*field);
    return taken;
}

// Observes one bus message for the trace; lives for the process.
class MessageTap : public engine::Ref {
public:
    explicit MessageTap(int id) : _id(id) {}
    void onMessage(engine::Ref*) { appendTrace(&Trace::messages, std::to_string(_id) + "\n"); }

private:
    int _id;
};

bool gStarted = false;

void installTrace() {
    WyPlatformDelegate::setEventListener([](const std::string& name, const std::string& argument) {
        appendTrace(&Trace::events, name + "\t" + argument + "\n");
    });
    engine::Director::getInstance()->addForegroundObserver(
        [] { appendTrace(&Trace::notices, "comeToForeground\n"); });
    for (int id = kMsgAdRewardLoginTimes; id <= kMsgAdRewardDiamond; ++id) {
        WyMessageManager::getInstance()->registerObserver(id, new MessageTap(id), &MessageTap::onMessage);
    }
}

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
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({engine::JavaBridge::jstringToString(env, assetsDir)});
    files->setWritablePath(engine::JavaBridge::jstringToString(env, saveDir));
}

// The renderer's initialisation with the surface size in pixels, on the host's rendering thread,
// with the host's GL context current. The first call starts the game; a later one (a recreated
// surface) rebuilds the graphics state on the new context.
JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeInit(JNIEnv*, jclass, jint width,
                                                                     jint height) {
    if (gStarted) {
        jni_surface::surfaceRecreated(static_cast<int>(width), static_cast<int>(height));
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(static_cast<int>(width), static_cast<int>(height));
    jni_surface::surfaceCreated(static_cast<int>(width), static_cast<int>(height));
    gStarted = true;
    installTrace();
    static AppDelegate* application = new AppDelegate();
    director->setApplicationDelegate(application);
    director->run();
}

// One frame of the main loop.
JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeRender(JNIEnv*, jclass) {
    if (gStarted) engine::Director::getInstance()->mainLoop();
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
    if (gStarted) engine::Director::getInstance()->enterBackground();
}

JNIEXPORT void JNICALL Java_com_swingshot_host_NativeHost_nativeResume(JNIEnv*, jclass) {
    if (gStarted) engine::Director::getInstance()->enterForeground();
}

// Host events waiting for the main loop.
JNIEXPORT jint JNICALL Java_com_swingshot_host_NativeHost_nativePendingEvents(JNIEnv*, jclass) {
    return static_cast<jint>(WyAsync::pendingTaskCount());
}

// The events handed to the game since the last call, "name\targument\n" each, in order.
JNIEXPORT jstring JNICALL Java_com_swingshot_host_NativeHost_nativeTakeEvents(JNIEnv* env, jclass) {
    return engine::JavaBridge::newJavaString(env, takeTrace(&Trace::events));
}

// The bus messages posted since the last call, one id a line, in order.
JNIEXPORT jstring JNICALL Java_com_swingshot_host_NativeHost_nativeTakeMessages(JNIEnv* env, jclass) {
    return engine::JavaBridge::newJavaString(env, takeTrace(&Trace::messages));
}

// The engine notifications posted since the last call, one name a line, in order.
JNIEXPORT jstring JNICALL Java_com_swingshot_host_NativeHost_nativeTakeNotifications(JNIEnv* env, jclass) {
    return engine::JavaBridge::newJavaString(env, takeTrace(&Trace::notices));
}

// Sends one command to the host as the game does, from the calling thread; answers the reply.
JNIEXPORT jstring JNICALL Java_com_swingshot_host_NativeHost_nativeCallHost(JNIEnv* env, jclass,
                                                                            jstring command,
                                                                            jstring argument) {
    const std::string reply = cpCallJavaSimple(engine::JavaBridge::jstringToString(env, command),
                                               engine::JavaBridge::jstringToString(env, argument));
    return engine::JavaBridge::newJavaString(env, reply);
}

// The same from a new native thread, which the bridge attaches (and detaches when it ends).
JNIEXPORT jstring JNICALL Java_com_swingshot_host_NativeHost_nativeCallHostFromNewThread(JNIEnv* env, jclass,
                                                                                         jstring command,
                                                                                         jstring argument) {
    const std::string name = engine::JavaBridge::jstringToString(env, command);
    const std::string text = engine::JavaBridge::jstringToString(env, argument);
    std::string reply;
    std::thread caller([&] { reply = cpCallJavaSimple(name, text); });
    caller.join();
    return engine::JavaBridge::newJavaString(env, reply);
}

} // extern "C"
