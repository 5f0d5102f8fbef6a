#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

// Receives the host's events on the main loop and turns them into bus messages: "rewardAdsOver"
// with a placement id 1 to 7 posts that placement's reward message, "adsNotAvaliable" posts
// kMsgAdsNotAvailable, "rewardAdsShowFaied" kMsgRewardAdShowFailed, "rewardAdsLoaded"
// kMsgRewardAdLoaded; anything else posts nothing.
class WyPlatformDelegate : public engine::Ref {
public:
    // The process-wide receiver, created on first use (safe from any thread), never destroyed.
    static WyPlatformDelegate* sharedDelegate();
    static WyPlatformDelegate* getInstance() { return sharedDelegate(); }
    virtual bool init();

    // One host event, on the main loop thread.
    void onAndroidCallC(std::string name, std::string argument);

    // The bus message the event posts, or -1 when it posts none.
    static int messageForEvent(const std::string& name, const std::string& argument);
    // The reward message of a rewarded-advertisement placement, or -1 outside 1 to 7.
    static int messageForPlacement(int placement);
    // The placement of a "rewardAdsOver" argument, read as atoi reads it (0 without leading digits).
    static int placementFromArgument(const std::string& argument);

    // Sees every event that reaches onAndroidCallC before it is handled (host logs, tests);
    // an empty function removes it. Main loop thread.
    static void
    setEventListener(std::function<void(const std::string& name, const std::string& argument)> listener);

private:
    static WyPlatformDelegate* _shared;
};
