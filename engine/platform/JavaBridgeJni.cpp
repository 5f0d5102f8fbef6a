// The Java bridge's virtual-machine half: the machine handed over at library load, threads attached
// on demand, classes cached at load, strings converted as Java holds them.
#include "engine/platform/JavaBridge.h"

#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

JavaVM* gJavaVM = nullptr;

// Detaches, at thread exit, a thread that getEnv attached.
struct AttachedThread {
    // Stays null on threads that Java made or that were attached elsewhere: this code must not
    // detach those.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

// Clears a pending Java exception so the next JNI call is legal; answers whether there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::mutex& classCacheLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, jclass>& classCache() {
    static std::map<std::string, jclass> classes;
    return classes;
}

// A new local reference to the class: from the cache when it was cached, else FindClass.
jclass findClass(JNIEnv* env, const char* className) {
    {
        // Held until the local reference exists, because cacheClass may delete the global one it
        // replaces. The caller gets a local reference either way and can release it alike.
        std::lock_guard<std::mutex> guard(classCacheLock());
        auto cached = classCache().find(className);
        if (cached != classCache().end()) return static_cast<jclass>(env->NewLocalRef(cached->second));
    }
    return env->FindClass(className);
}

// Looks the class and static method up; on success the caller owns the local class reference.
bool findJavaMethod(JNIEnv* env, const char* className, const char* methodName, const char* signature,
                    jclass* classOut, jmethodID* methodOut) {
    jclass found = findClass(env, className);
    // A failed FindClass returns null with an exception pending. The null ends the test before
    // clearException runs, so the branch clears it itself.
    if (!found || clearException(env)) {
        clearException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    // A missing method leaves an exception too; the class reference is released here because the
    // caller gets none on failure.
    if (!method || clearException(env)) {
        clearException(env);
        env->DeleteLocalRef(found);
        return false;
    }
    *classOut = found;
    *methodOut = method;
    return true;
}

} // namespace

void JavaBridge::setJavaVM(JavaVM* vm) {
    gJavaVM = vm;
}

JavaVM* JavaBridge::getJavaVM() {
    return gJavaVM;
}

bool JavaBridge::cacheClass(JNIEnv* env, const char* className) {
    if (!env) return false;
    jclass local = env->FindClass(className);
    if (!local || clearException(env)) {
        clearException(env);
        return false;
    }
    // A local reference ends with the native call that made it and belongs to one thread; the
    // cache needs one that lasts and works on all threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return false;
    std::lock_guard<std::mutex> guard(classCacheLock());
    // A new name gives a null slot. Caching a name again releases the old global reference, which
    // would otherwise keep its class loaded.
    jclass& slot = classCache()[className];
    if (slot) env->DeleteGlobalRef(slot);
    slot = global;
    return true;
}

bool JavaBridge::hasJavaVM() {
    return gJavaVM != nullptr;
}

JNIEnv* JavaBridge::getEnv() {
    if (!gJavaVM) return nullptr;
    JNIEnv* env = nullptr;
    jint status = gJavaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        log::warnOnce("java", "cannot get the environment of this thread (status %d)",
                      static_cast<int>(status));
        return nullptr;
    }
    if (gJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log::warnOnce("java", "cannot attach this thread to the virtual machine");
        return nullptr;
    }
    // Set only after an attach made here, so the thread's exit detaches it. This copy of the
    // pointer still serves if setJavaVM changes the machine meanwhile.
    tAttached.vm = gJavaVM;
    return env;
}

std::string JavaBridge::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    // Java's characters come without a terminator and may contain zeros, so the length is passed;
    // the copy lets them be released before the conversion.
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

jstring JavaBridge::newJavaString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    // Not NewStringUTF: it expects the JVM's modified UTF-8 and mangles four-byte characters.
    std::u16string units = utf8ToUtf16(utf8);
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) clearException(env);
    return result;
}

bool JavaBridge::vmHasStaticMethod(const char* className, const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!findJavaMethod(env, className, methodName, signature, &cls, &method)) return false;
    // On a thread attached natively no return to Java frees local references, so they would pile
    // up until it detaches.
    env->DeleteLocalRef(cls);
    return true;
}

bool JavaBridge::vmCallStaticStringMethod(const char* className, const char* methodName,
                                          const std::string& first, const std::string& second,
                                          std::string* reply) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    // The fixed signature matches the two strings passed below and makes the cast of the result to
    // jstring valid.
    if (!findJavaMethod(env, className, methodName, kStringStringToString, &cls, &method)) return false;

    // A failed conversion gives null with its exception cleared, so the call is still legal and
    // Java receives null.
    jstring jFirst = newJavaString(env, first);
    jstring jSecond = newJavaString(env, second);
    auto jReply = static_cast<jstring>(env->CallStaticObjectMethod(cls, method, jFirst, jSecond));
    // Comes before the reply is converted: with an exception pending, few JNI calls are allowed.
    // The null reply then turns into empty text.
    if (clearException(env)) {
        log::warnOnce("java", "%s.%s threw; answering an empty reply", className, methodName);
        if (jReply) env->DeleteLocalRef(jReply);
        jReply = nullptr;
    }
    if (jFirst) env->DeleteLocalRef(jFirst);
    if (jSecond) env->DeleteLocalRef(jSecond);
    if (reply) *reply = jstringToString(env, jReply);
    if (jReply) env->DeleteLocalRef(jReply);
    env->DeleteLocalRef(cls);
    // True says the method was found and called, even if it threw.
    return true;
}

} // namespace engine
