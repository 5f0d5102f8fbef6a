/*
 * Routes calls of static string methods to native functions registered by name or, in builds with
 * JNI, to the Java virtual machine. The registry is asked first in both builds, so Java is reached
 * only on a miss. A Java call obtains the thread's environment, finds the class and method, turns
 * the UTF-8 arguments into UTF-16 strings and converts the reply back. Java exceptions are cleared
 * on the way and do not reach the caller. The registry and the class cache each have their own
 * mutex, and no registry lock is held while a native runs.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/base/Log.h"

#include <map>
#include <mutex>

namespace engine {

// Serves both as the JNI descriptor and as part of the registry key, so callStaticStringMethod
// finds only natives registered under exactly this text.
const char* const JavaBridge::kStringStringToString =
    "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A function-local static is built on first use, so natives can be registered from static
// initialisers in any order.
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, NativeStaticMethod>& registry() {
    static std::map<std::string, NativeStaticMethod> natives;
    return natives;
}

// The newline keeps the parts apart: "a" with "bc" and "ab" with "c" give different keys.
std::string registryKey(const std::string& className, const std::string& methodName,
                        const std::string& signature) {
    return className + '\n' + methodName + '\n' + signature;
}

// A copy, so that the native runs outside the lock and may itself register or call.
NativeStaticMethod findNative(const char* className, const char* methodName, const char* signature) {
    // An unknown key gives an empty function, which callers test as false.
    std::lock_guard<std::mutex> guard(registryLock());
    auto found = registry().find(registryKey(className, methodName, signature));
    return found == registry().end() ? NativeStaticMethod() : found->second;
}

// Splits the code point into six-bit groups under a lead byte that tells the length: U+20AC
// becomes E2 82 AC. It does no checking, so the caller must pass a value up to 0x10FFFF that is
// not a surrogate.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at text[i], advancing i; malformed sequences give U+FFFD and
// consume one byte so the decoder resynchronises on the next lead byte.
char32_t decodeUtf8(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes. A smaller result is an overlong form: C0 80
    // decodes to 0, below 0x80, and is rejected.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        // The bounds test precedes the read, so a sequence cut off by the end of the text is
        // caught. With E2 82 followed by "A", the result is two U+FFFD, one for each stray byte,
        // and then "A", which is not swallowed.
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // The bit pattern can be right and the value still not allowed: ED A0 80 gives 0xD800, a
    // surrogate.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

} // namespace

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // One unit per byte is the upper limit, since four bytes make at most a pair and a bad byte
    // makes one U+FFFD; out never has to grow.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = decodeUtf8(utf8, i);
        if (c >= 0x10000) {
            // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits, 0x3D, give D83D and its
            // low ten bits, 0x200, give DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate counts only with a low one right after it; D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and the extra step skips the second half. A lone half falls to
        // the next branch, and the unit after it is judged by itself.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

void JavaBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, NativeStaticMethod method) {
    std::lock_guard<std::mutex> guard(registryLock());
    // An empty function removes the entry instead of being stored, so a stored native can be
    // called.
    if (method) {
        registry()[registryKey(className, methodName, signature)] = std::move(method);
    } else {
        registry().erase(registryKey(className, methodName, signature));
    }
}

void JavaBridge::unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                        const std::string& signature) {
    // A call that has already copied the function out still runs to its end; the removal affects
    // later look-ups.
    std::lock_guard<std::mutex> guard(registryLock());
    registry().erase(registryKey(className, methodName, signature));
}

void JavaBridge::unregisterAllStaticMethods() {
    std::lock_guard<std::mutex> guard(registryLock());
    registry().clear();
}

#if SWINGSHOT_HAVE_JNI

namespace {

// Read without a lock, so it has to be set before other threads use the bridge.
JavaVM* gJavaVM = nullptr;

// Detaches, at thread exit, a thread that getEnv attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread. vm stays null unless getEnv did the attaching, so threads that Java started or
// others attached are not detached here.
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
        // The lock also covers NewLocalRef; otherwise cacheClass could delete the global reference
        // between the look-up and its use.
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
    // A failed look-up returns null and leaves an exception pending. The null test then skips the
    // clearing in the condition, which is why the body clears again.
    if (!found || clearException(env)) {
        clearException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method || clearException(env)) {
        clearException(env);
        // On failure the caller gets no class, so the reference has to be dropped here.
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
    // A local reference is valid only on this thread and until the native call returns; a global
    // one can be kept in the cache and used from other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return false;
    std::lock_guard<std::mutex> guard(classCacheLock());
    // A new name starts with a null slot. When the class was cached before, the old global
    // reference is deleted first, since nothing else would free it.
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
    // Three outcomes: a thread that is already attached gets its environment with no mark for
    // detaching, a detached one is attached below, and any other status is reported and gives
    // null.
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
    // Set only after a successful attach; this is what makes the thread detach when it ends.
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
    // The units are copied out before the release, after which chars must not be read. The length
    // is passed because JNI does not promise a terminating zero.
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

bool JavaBridge::hasStaticMethod(const char* className, const char* methodName, const char* signature) {
    if (findNative(className, methodName, signature)) return true;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!findJavaMethod(env, className, methodName, signature, &cls, &method)) return false;
    // findJavaMethod hands over the class reference on success, so it is dropped here even though
    // only the answer matters.
    env->DeleteLocalRef(cls);
    return true;
}

bool JavaBridge::callStaticStringMethod(const char* className, const char* methodName,
                                        const std::string& first, const std::string& second,
                                        std::string* reply) {
    // Cleared before any early return, so a false answer always leaves it empty. For the same
    // reason reply must not point at first or second.
    if (reply) reply->clear();
    if (NativeStaticMethod native = findNative(className, methodName, kStringStringToString)) {
        std::string answer = native(first, second);
        if (reply) *reply = std::move(answer);
        return true;
    }
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!findJavaMethod(env, className, methodName, kStringStringToString, &cls, &method)) return false;

    jstring jFirst = newJavaString(env, first);
    jstring jSecond = newJavaString(env, second);
    auto jReply = static_cast<jstring>(env->CallStaticObjectMethod(cls, method, jFirst, jSecond));
    // This check comes straight after the call, because most JNI functions must not be called with
    // an exception pending. The method was found and did run, so the answer is still true, with an
    // empty reply.
    if (clearException(env)) {
        log::warnOnce("java", "%s.%s threw; answering an empty reply", className, methodName);
        if (jReply) env->DeleteLocalRef(jReply);
        jReply = nullptr;
    }
    // Local references are dropped by hand: on a thread attached natively no return to Java frees
    // them, and repeated calls would pile them up until the thread detaches.
    if (jFirst) env->DeleteLocalRef(jFirst);
    if (jSecond) env->DeleteLocalRef(jSecond);
    if (reply) *reply = jstringToString(env, jReply);
    if (jReply) env->DeleteLocalRef(jReply);
    env->DeleteLocalRef(cls);
    return true;
}

#else

bool JavaBridge::hasJavaVM() {
    return false;
}

// Without JNI the registry is the only place to look, so a miss is final.
bool JavaBridge::hasStaticMethod(const char* className, const char* methodName, const char* signature) {
    return static_cast<bool>(findNative(className, methodName, signature));
}

bool JavaBridge::callStaticStringMethod(const char* className, const char* methodName,
                                        const std::string& first, const std::string& second,
                                        std::string* reply) {
    if (reply) reply->clear();
    NativeStaticMethod native = findNative(className, methodName, kStringStringToString);
    if (!native) return false;
    // The native runs even when reply is null, since the caller may want only its effect.
    std::string answer = native(first, second);
    if (reply) *reply = std::move(answer);
    return true;
}

#endif

} // namespace engine
