#pragma once

#include <string>

// The string command channel to the host application, main loop thread only. Every command
// is a synchronous call of the host's static method (command, argument) -> reply.

// The host's class and its command method, "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;".
extern const char* const kWyHostClassName;
extern const char* const kWyHostInvokeMethod;
// The word that joins an analytics event and its value; the host splits at its first occurrence.
extern const char* const kWyFlurrySeparator;
// The address the settings' privacy button opens.
extern const char* const kWyPrivacyPolicyUrl;

// Calls the static String method methodName(String, String) of className; the empty string when
// the method cannot be found, or when it answers null.
std::string cpCallJava(const std::string& className, const std::string& methodName, const std::string& first,
                       const std::string& second);
// cpCallJava on the host's class and command method.
std::string cpCallJavaSimple(const std::string& command, const std::string& argument);

// The strong vibration of a defeated enemy; sent only when the vibration setting is on.
void sysTermVibrate();
// The short vibration of shots, hits and button releases; sent only when the vibration setting is on.
void vibrateShot();
// Asks for a rewarded advertisement; placement is the placement id as decimal text ("1" to "7").
// The host answers later with the event "rewardAdsOver" (same id), "rewardAdsShowFaied" or "adsNotAvaliable".
void showRewardAds(std::string placement);
// Asks for an interstitial advertisement; no answer comes back.
void showInterstitialAds();
// Asks the host to open a web page (the host opens only http and https addresses).
void RkOpenUrl(const char* url);
// Records an analytics event: one argument, the event, kWyFlurrySeparator, then the value.
void flurryRecord(std::string event, std::string value);
// The argument flurryRecord sends for (event, value).
std::string WyFlurryArgument(const std::string& event, const std::string& value);

// The host-to-native event entry, on any thread: drops "netStateChanged", queues every other
// event for WyPlatformDelegate::onAndroidCallC on the main loop (one queued task per frame).
// The JNI export and the desktop host's services both deliver through it.
void WyPlatformCallC(const std::string& name, const std::string& argument);
