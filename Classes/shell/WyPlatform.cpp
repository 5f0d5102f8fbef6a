/*
 * Passes string commands to the Java host and carries the host's events back. Outgoing helpers
 * such as showRewardAds and flurryRecord go through cpCallJavaSimple, which fixes the class and
 * method and relies on cpCallJava for the bridge call; their replies are dropped. Incoming events
 * enter at WyPlatformCallC, which hands them to WyAsync for the shared WyPlatformDelegate.
 */
#include "shell/WyPlatform.h"

#include "data/GamePersistence.h"
#include "engine/platform/JavaBridge.h"
#include "shell/WyAsync.h"
#include "shell/WyPlatformDelegate.h"

const char* const kWyHostClassName = "com/quorvan/jniSub/WyNativeInterface";
const char* const kWyHostInvokeMethod = "NativeInvoke";
// Both are settings shared with the host; a build may set its own.
#ifndef SWINGSHOT_ANALYTICS_SEPARATOR
#define SWINGSHOT_ANALYTICS_SEPARATOR "zqxj"
#endif
#ifndef SWINGSHOT_PRIVACY_POLICY_URL
#define SWINGSHOT_PRIVACY_POLICY_URL "https://swingshot.example.org/privacy"
#endif

const char* const kWyFlurrySeparator = SWINGSHOT_ANALYTICS_SEPARATOR;
const char* const kWyPrivacyPolicyUrl = SWINGSHOT_PRIVACY_POLICY_URL;

std::string cpCallJava(const std::string& className, const std::string& methodName, const std::string& first,
                       const std::string& second) {
    std::string reply;
    // A failed call and an empty reply look the same to the caller: both give an empty string.
    if (!engine::JavaBridge::callStaticStringMethod(className.c_str(), methodName.c_str(), first, second,
                                                    &reply)) {
        return std::string();
    }
    return reply;
}

std::string cpCallJavaSimple(const std::string& command, const std::string& argument) {
    return cpCallJava(kWyHostClassName, kWyHostInvokeMethod, command, argument);
}

void sysTermVibrate() {
    if (GamePersistence::getInstance()->getShakeIsOn()) cpCallJavaSimple("sysTermVibrate", "");
}

void vibrateShot() {
    if (GamePersistence::getInstance()->getShakeIsOn()) cpCallJavaSimple("vibrateShot", "");
}

void showRewardAds(std::string placement) {
    cpCallJavaSimple("showRewardAds", placement);
}

void showInterstitialAds() {
    cpCallJavaSimple("showInterstitialAds", "");
}

void RkOpenUrl(const char* url) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty argument.
    cpCallJavaSimple("OpenUrl", url ? url : "");
}

std::string WyFlurryArgument(const std::string& event, const std::string& value) {
    // With the default separator, "shop" and "open" give "shopzqxjopen". The event must not
    // contain the separator, since the host splits at the first one; the value may.
    return event + kWyFlurrySeparator + value;
}

void flurryRecord(std::string event, std::string value) {
    cpCallJavaSimple("flurryRecord", WyFlurryArgument(event, value));
}

void WyPlatformCallC(const std::string& name, const std::string& argument) {
    // Returns before sharedDelegate(), so this event neither creates the delegate nor queues a
    // task.
    if (name == "netStateChanged") return;
    WyAsync::RunForPlatformDelegate(WyPlatformDelegate::sharedDelegate(), &WyPlatformDelegate::onAndroidCallC,
                                    name, argument);
}
