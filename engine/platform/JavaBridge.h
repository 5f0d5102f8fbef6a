#pragma once

#include <functional>
#include <string>

#if SWINGSHOT_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

// A static method provided natively in place of a Java one: (first, second) -> reply.
// Called on the thread that makes the call; it must not throw.
using NativeStaticMethod = std::function<std::string(const std::string& first, const std::string& second)>;

// The way to the host application's static methods. In a Java host the virtual machine
// handed over at library load is searched; on the desktop the host registers native
// implementations under the same class, method and signature, so a caller's path is the
// same with and without a virtual machine. Registered natives are found first.
class JavaBridge {
public:
    // The signature of a static String method taking two Strings.
    static const char* const kStringStringToString;

    // Registers (or replaces) a native implementation. Any thread.
    static void registerStaticMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, NativeStaticMethod method);
    static void unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature);
    // Forgets every native implementation (tests, host shut-down).
    static void unregisterAllStaticMethods();
    // True when a native is registered or the virtual machine has the method.
    static bool hasStaticMethod(const char* className, const char* methodName, const char* signature);

    // Calls a static (String, String) -> String method. Answers false, leaving *reply empty,
    // when the method cannot be found; otherwise true with the reply as UTF-8 (empty for a
    // null reply or a Java exception, which is cleared). Attaches the calling thread when needed.
    static bool callStaticStringMethod(const char* className, const char* methodName,
                                       const std::string& first, const std::string& second,
                                       std::string* reply);

    // Whether a virtual machine was handed over.
    static bool hasJavaVM();

#if SWINGSHOT_HAVE_JNI
    // Library load: keeps the virtual machine for the life of the process (null forgets it).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // Keeps a global reference to a class found now (call at library load, where the
    // application's class loader is in effect); later look-ups of that name use it, so threads
    // attached natively find the host's classes too. False when the class is missing.
    static bool cacheClass(JNIEnv* env, const char* className);
    // The calling thread's environment, attaching the thread when it is not yet attached (a
    // thread attached here is detached when it ends). Null without a virtual machine.
    static JNIEnv* getEnv();
    // A Java string as standard UTF-8 (supplementary characters as four bytes); empty for null.
    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new local Java string from UTF-8 text; malformed bytes become U+FFFD. Null on failure.
    static jstring newJavaString(JNIEnv* env, const std::string& utf8);
#endif

private:
    // The virtual machine's half (JavaBridgeJni.cpp, or JavaBridgeNoJni.cpp where the build has no
    // JNI): the look-up and the call once no native is registered.
    static bool vmHasStaticMethod(const char* className, const char* methodName, const char* signature);
    static bool vmCallStaticStringMethod(const char* className, const char* methodName,
                                         const std::string& first, const std::string& second,
                                         std::string* reply);
};

} // namespace engine
