/*
 * Keeps native implementations of Java static methods and routes calls to them. A call or query
 * first looks for a native under class, method and signature in one table guarded by one lock;
 * where none is registered it goes on to the virtual machine's half. The look-up hands out a copy,
 * so the lock is released before the native runs.
 */
#include "engine/platform/JavaBridge.h"

#include <map>
#include <mutex>

namespace engine {

const char* const JavaBridge::kStringStringToString =
    "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

namespace {

// Built on first use, as registry() is, so registering works even from another file's static
// initialiser.
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, NativeStaticMethod>& registry() {
    static std::map<std::string, NativeStaticMethod> natives;
    return natives;
}

std::string registryKey(const std::string& className, const std::string& methodName,
                        const std::string& signature) {
    // The separator keeps names from running together: "ab" + "c" and "a" + "bc" stay different
    // keys. The text must match exactly, so "a/B" and "a.B" are different classes here.
    return className + '\n' + methodName + '\n' + signature;
}

// A copy, so that the native runs outside the lock and may itself register or call.
NativeStaticMethod findNative(const char* className, const char* methodName, const char* signature) {
    std::lock_guard<std::mutex> guard(registryLock());
    auto found = registry().find(registryKey(className, methodName, signature));
    return found == registry().end() ? NativeStaticMethod() : found->second;
}

} // namespace

void JavaBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, NativeStaticMethod method) {
    std::lock_guard<std::mutex> guard(registryLock());
    // An empty function would read as not found in findNative, so it removes the entry instead.
    if (method) {
        registry()[registryKey(className, methodName, signature)] = std::move(method);
    } else {
        registry().erase(registryKey(className, methodName, signature));
    }
}

void JavaBridge::unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature) {
    std::lock_guard<std::mutex> guard(registryLock());
    registry().erase(registryKey(className, methodName, signature));
}

void JavaBridge::unregisterAllStaticMethods() {
    std::lock_guard<std::mutex> guard(registryLock());
    registry().clear();
}

bool JavaBridge::hasStaticMethod(const char* className, const char* methodName, const char* signature) {
    if (findNative(className, methodName, signature)) return true;
    return vmHasStaticMethod(className, methodName, signature);
}

bool JavaBridge::callStaticStringMethod(const char* className, const char* methodName,
                                        const std::string& first, const std::string& second,
                                        std::string* reply) {
    if (reply) reply->clear();
    // Only this signature is looked up: a native registered under another one is not called from
    // here.
    if (NativeStaticMethod native = findNative(className, methodName, kStringStringToString)) {
        std::string answer = native(first, second);
        if (reply) *reply = std::move(answer);
        return true;
    }
    return vmCallStaticStringMethod(className, methodName, first, second, reply);
}

} // namespace engine
