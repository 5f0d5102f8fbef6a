/*
 * Turns a host event's name and argument into a numbered bus message and posts it. onAndroidCallC
 * first shows the event to the listener, if one is set, then messageForEvent compares exact names;
 * only "rewardAdsOver" looks at its argument, which passes through placementFromArgument and then
 * messageForPlacement. The mapping functions keep no state, so they work without the receiver.
 */
#include "shell/WyPlatformDelegate.h"

#include <cctype>
#include <climits>
#include <mutex>

#include "shell/WyMessageManager.h"

WyPlatformDelegate* WyPlatformDelegate::_shared = nullptr;

namespace {

std::function<void(const std::string&, const std::string&)>& eventListener() {
    static std::function<void(const std::string&, const std::string&)> listener;
    return listener;
}

} // namespace

WyPlatformDelegate* WyPlatformDelegate::sharedDelegate() {
    // The host's event entry may be the first to ask, on its own thread.
    static std::once_flag once;
    // A second thread arriving here waits until the lambda has returned, so it reads _shared only
    // after init has run.
    std::call_once(once, [] {
        auto* delegate = new WyPlatformDelegate();
        delegate->init();
        _shared = delegate;
    });
    return _shared;
}

bool WyPlatformDelegate::init() {
    return true;
}

int WyPlatformDelegate::messageForPlacement(int placement) {
    switch (placement) {
    case 1:
        return kMsgAdRewardLoginTimes;
    case 2:
        return kMsgAdRewardExtraBullets;
    case 3:
        return kMsgAdRewardBigWheel;
    case 4:
        return kMsgAdRewardPowerLevelUp;
    case 5:
        return kMsgAdRewardBulletLevelUp;
    case 6:
        return kMsgAdRewardRoleLevelUp;
    case 7:
        return kMsgAdRewardDiamond;
    default:
        return -1;
    }
}

int WyPlatformDelegate::placementFromArgument(const std::string& argument) {
    // As atoi reads it, but saturating instead of overflowing on long digit runs.
    std::size_t i = 0;
    while (i < argument.size() && std::isspace(static_cast<unsigned char>(argument[i])))
        ++i;
    bool negative = false;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) negative = argument[i++] == '-';
    long long value = 0;
    for (; i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i])); ++i) {
        value = value * 10 + (argument[i] - '0');
        // The cap is INT_MAX + 1 so that "-2147483648" still gives INT_MIN. Capping at each digit
        // keeps the next multiplication in range: "99999999999" stays at 2147483648 and, being
        // positive, ends as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

void WyPlatformDelegate::setEventListener(
    std::function<void(const std::string&, const std::string&)> listener) {
    eventListener() = std::move(listener);
}

int WyPlatformDelegate::messageForEvent(const std::string& name, const std::string& argument) {
    if (name == "rewardAdsOver") return messageForPlacement(placementFromArgument(argument));
    if (name == "adsNotAvaliable") return kMsgAdsNotAvailable;
    if (name == "rewardAdsShowFaied") return kMsgRewardAdShowFailed;
    if (name == "rewardAdsLoaded") return kMsgRewardAdLoaded;
    return -1;
}

void WyPlatformDelegate::onAndroidCallC(std::string name, std::string argument) {
    if (eventListener()) eventListener()(name, argument);
    const int message = messageForEvent(name, argument);
    // Zero is a real message (kMsgAdRewardLoginTimes, from placement 1), so the test must accept
    // it. An argument such as "abc" reads as placement 0, which maps to -1 and posts nothing.
    if (message >= 0) WyMessageManager::getInstance()->postMessage(message, nullptr);
}
