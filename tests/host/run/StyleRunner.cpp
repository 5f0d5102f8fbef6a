// Plays the same seeded frames of a new player the way one host drives the run core, on a surface
// of its own, and leaves in DIR what the comparison reads: save.txt (the save documents), the
// analytics log analytics.jsonl and frames.txt (the frames the surface saw and a digest of the last
// picture). One style per process, as the game's services live for the process.
//
//   host_style_runner desktop|browser|java DIR FRAMES
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/runtime/Director.h"
#include "host/GameRun.h"
#include "host/Surface.h"
#include "host/autoplay/AutoPlayer.h"
#include "host/jni/JavaHost.h"
#include "host/services/HostServiceSetup.h"
#include "host/web/PageClock.h"

namespace {

constexpr int kWidth = 124;
constexpr int kHeight = 220;
constexpr std::uint32_t kSeed = 7;
constexpr std::time_t kClock = 1767268800; // 2026-01-01 12:00 UTC

// Draws every frame with the software rasteriser and notes what it was asked: the frames, in order,
// and the last picture.
class FakeSurface : public host::Surface {
public:
    FakeSurface() : _pixels(kWidth, kHeight) {}
    engine::RenderBackend* backend() override { return &_pixels; }
    bool beginFrame() override {
        host::followDesignSize(&_pixels);
        ++_begun;
        return true;
    }
    void endFrame(std::uint64_t frame) override {
        if (frame != _ended + 1) _outOfOrder = true;
        _ended = frame;
    }
    // "FRAMES ORDERED DIGEST".
    std::string summary() const {
        std::uint64_t digest = 1469598103934665603ull;
        for (std::uint8_t byte : _pixels.getPixels())
            digest = (digest ^ byte) * 1099511628211ull;
        return std::to_string(_begun) + " " + std::to_string(_ended) +
               (_outOfOrder ? " disordered " : " ordered ") + std::to_string(digest);
    }

private:
    engine::SoftwareBackend _pixels;
    std::uint64_t _begun = 0;
    std::uint64_t _ended = 0;
    bool _outOfOrder = false;
};

host::HostServiceOptions services(const std::string& dir, bool threadless) {
    host::ServiceChoice choice;
    choice.adSeconds = 0.5;
    choice.analytics = dir + "/analytics.jsonl";
    host::HostServiceOptions options = host::hostServiceOptionsFor(choice, true);
    // A page has no threads: its advertisements are answered as it advances the frame.
    options.threadless = threadless;
    return options;
}

host::RunConfig config(const std::string& dir, long long frames, bool threadless) {
    host::RunConfig config;
    config.assetPaths = {SWINGSHOT_ASSETS_DIR};
    config.saveDir = dir + "/save";
    config.seed = kSeed;
    config.services = services(dir, threadless);
    config.frameLimit = frames;
    return config;
}

void keep(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string saveText() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    std::string text;
    for (const char* key : {"is_new_user", "base_info", "heros_info", "weapons_info"})
        text += std::string(key) + "=" + store->getStringForKey(key) + "\n";
    return text;
}

void installPlayer(host::GameRun& run) {
    host::AutoPlayer::install(run, -1);
}

// The desktop: a loop of steps until the run ends, then its finish.
bool playDesktop(const std::string& dir, long long frames, FakeSurface& surface, std::string* save) {
    host::GameRun run(config(dir, frames, false));
    std::string error;
    if (!run.openSave(&error)) return false;
    installPlayer(run);
    if (!run.start(surface, &error)) return false;
    while (run.step()) {
    }
    run.stopFrames();
    *save = saveText();
    return run.finish([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }) == 0;
}

// A page: the browser's animation frames at a display's rate, a frame run only when one is due: a
// fast display first, then a slow one, with a stall between.
bool playBrowser(const std::string& dir, long long frames, FakeSurface& surface, std::string* save) {
    // As long as the page: it goes when the page is unloaded, here at the end of the style.
    auto page = std::make_unique<host::GameRun>(config(dir, frames, true));
    host::GameRun& run = *page;
    std::string error;
    if (!run.openSave(&error)) return false;
    installPlayer(run);
    if (!run.start(surface, &error)) return false;
    host::PageClock clock;
    double now = 1000.0;
    clock.restart(now);
    for (std::uint64_t refresh = 0;; ++refresh) {
        now += refresh < 3000 ? 1000.0 / 144.0 : refresh == 3000 ? 500.0 : 1000.0 / 30.0;
        if (clock.due(now, false) && !run.step()) break;
    }
    run.stopFrames();
    *save = saveText();
    page.reset();
    return true;
}

// A Java host: the renderer's initialisation, then one frame per render call. The host answers the
// commands itself: here the same simulated services, reached through the Java bridge.
bool playJava(const std::string& dir, long long frames, std::unique_ptr<FakeSurface> surface,
              std::string* save) {
    host::HostServices::install(services(dir, false));
    engine::Random::seed(kSeed);
    host::JavaHost& java = host::JavaHost::shared();
    java.setPaths(SWINGSHOT_ASSETS_DIR, dir + "/save");
    if (!java.init(kWidth, kHeight, std::move(surface), installPlayer)) return false;
    for (long long i = 0; i < frames; ++i)
        java.render();
    java.run()->stopFrames();
    *save = saveText();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: host_style_runner desktop|browser|java DIR FRAMES\n");
        return 2;
    }
    const std::string style = argv[1], dir = argv[2];
    const long long frames = std::atoll(argv[3]);
    setenv("TZ", "UTC", 1);
    tzset();
    engine::Clock::setFixedTime(kClock);
    engine::AudioEngine::getInstance()->useRecordingBackend();
    engine::Director::getInstance()->setFrameSize(kWidth, kHeight);

    auto surface = std::make_unique<FakeSurface>();
    FakeSurface* seen = surface.get();
    bool played = false;
    std::string save;
    if (style == "desktop") played = playDesktop(dir, frames, *surface, &save);
    if (style == "browser") played = playBrowser(dir, frames, *surface, &save);
    if (style == "java") played = playJava(dir, frames, std::move(surface), &save);
    if (!played) {
        std::fprintf(stderr, "host_style_runner: %s did not play\n", style.c_str());
        return 1;
    }
    keep(dir + "/frames.txt", seen->summary() + "\n");
    keep(dir + "/save.txt", save);
    return 0;
}
