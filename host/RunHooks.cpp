/*
 * Holds the process-wide hook lists and the exit request for a run loop. The loop calls startRun
 * first, runFrameHooks after each frame and runEndHooks at the end; startRun resets the request
 * but keeps the hooks.
 */
#include "host/RunHooks.h"

#include <atomic>
#include <utility>
#include <vector>

namespace host {

namespace {

std::vector<FrameHook>& frameHooks() {
    static std::vector<FrameHook> hooks;
    return hooks;
}

std::vector<EndHook>& endHooks() {
    static std::vector<EndHook> hooks;
    return hooks;
}

std::atomic<bool> gExitRequested{false};
std::atomic<int> gExitStatus{0};

} // namespace

void addFrameHook(FrameHook hook) {
    frameHooks().push_back(std::move(hook));
}

void addEndHook(EndHook hook) {
    endHooks().push_back(std::move(hook));
}

void clearFrameHooks() {
    frameHooks().clear();
    endHooks().clear();
}

void requestExit(int status) {
    // Stored before the flag, so a thread that sees the request also sees its status.
    gExitStatus = status;
    gExitRequested = true;
}

void startRun() {
    gExitRequested = false;
    gExitStatus = 0;
}

bool runFrameHooks(std::uint64_t frame, int* status) {
    bool goOn = true;
    for (FrameHook& hook : frameHooks()) {
        // A false answer does not cut the round short: the remaining hooks still get this frame.
        if (!hook(frame)) goOn = false;
    }
    if (gExitRequested) goOn = false;
    if (status) *status = gExitStatus;
    return goOn;
}

void runEndHooks() {
    for (EndHook& hook : endHooks())
        hook();
}

int exitStatus() {
    return gExitStatus;
}

} // namespace host
