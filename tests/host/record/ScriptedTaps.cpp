#include "ScriptedTaps.h"

#include <memory>

#include "engine/runtime/Director.h"
#include "host/App.h"
#include "host/autoplay/GestureQueue.h"
#include "host/autoplay/SceneProbe.h"
#include "kit/WyButton.h"

namespace recording_test {

namespace {

// A button that slides or grows in is tapped once it has stood still this long.
constexpr int kSteadyFrames = 10;

struct Script {
    explicit Script(std::vector<ButtonFinder> taps) : taps(std::move(taps)) {}
    std::vector<ButtonFinder> taps;
    host::GestureQueue finger{5}; // its own finger, as a second hand would be
    std::size_t next = 0;
    engine::Point lastCentre;
    int steady = 0;

    bool frame() {
        if (finger.step()) return true;
        if (next == taps.size()) return false;
        WyButton* button = taps[next]();
        const engine::Point centre = button ? host::probe::worldCenter(button) : engine::Point();
        steady = button && centre.x == lastCentre.x && centre.y == lastCentre.y ? steady + 1 : 0;
        lastCentre = centre;
        if (steady >= kSteadyFrames) {
            finger.tap(centre);
            ++next;
            steady = 0;
        }
        return true;
    }
};

} // namespace

int playTaps(const host::Options& options, const std::vector<ButtonFinder>& taps) {
    auto script = std::make_shared<Script>(taps);
    return host::runApp(options, "swingshot", [script](std::uint64_t) { return script->frame(); });
}

} // namespace recording_test
