// Entries only the Java harness uses, linked into its copy of the game library alone: what reached
// the game from the host (events, bus messages, engine notifications) and commands sent as the game
// sends them. The trace starts with the first of these calls; the harness makes one before it sends.

#include <jni.h>

#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/platform/JavaBridge.h"
#include "engine/runtime/Director.h"
#include "shell/WyAsync.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"
#include "shell/WyPlatformDelegate.h"

namespace {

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

// Observes one bus message for the trace; lives for the process.
class MessageTap : public engine::Ref {
public:
    explicit MessageTap(int id) : _id(id) {}
    void onMessage(engine::Ref*) { appendTrace(&Trace::messages, std::to_string(_id) + "\n"); }

private:
    int _id;
};

// On the main loop, like every entry that reads the trace.
void startTrace() {
    static bool started = false;
    if (started) return;
    started = true;
    WyPlatformDelegate::setEventListener([](const std::string& name, const std::string& argument) {
        appendTrace(&Trace::events, name + "\t" + argument + "\n");
    });
    engine::Director::getInstance()->addForegroundObserver(
        [] { appendTrace(&Trace::notices, "comeToForeground\n"); });
    for (int id = kMsgAdRewardLoginTimes; id <= kMsgAdRewardDiamond; ++id) {
        WyMessageManager::getInstance()->registerObserver(id, new MessageTap(id), &MessageTap::onMessage);
    }
}

std::string takeTrace(std::string Trace::*field) {
    startTrace();
    std::lock_guard<std::mutex> guard(trace().lock);
    std::string taken;
    taken.swap(trace().*field);
    return taken;
}

} // namespace

extern "C" {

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
