// The browser's host: the page hands over its settings as command-line options, the game runs one
// fixed step per animation frame of the page, and the page is told what it shows.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/GameStart.h"
#include "host/RunHooks.h"
#include "host/overlay/AdOverlay.h"
#include "host/services/HostServices.h"
#include "host/web/WebAudioBackend.h"
#include "host/web/WebCanvas.h"
#include "host/web/WebGameWatch.h"
#include "host/web/WebInput.h"
#include "host/web/WebPage.h"
#include "host/web/WebSave.h"
#include "host/web/WebServices.h"

namespace host {

namespace {

// Where the page puts the packed assets and the restored save.
constexpr const char* kAssetDir = "/assets";
constexpr const char* kSaveDir = "/save";
// Behind by more than this many frames (a stall, a tab brought back): start counting afresh
// instead of racing to catch up.
constexpr double kStallFrames = 4.0;
// A display's frames arrive a little early or late; a frame this close to its time runs now.
constexpr double kEarlyMs = 2.0;

struct Run {
    Options options;
    std::unique_ptr<WebCanvas> canvas;
    WebGameWatch* watch = nullptr;
    std::uint64_t frame = 0;
    double intervalMs = 1000.0 / 60.0;
    double nextMs = 0.0;
    bool wasHidden = false;
};

Run& run() {
    static Run r;
    return r;
}

void stop(const char* why, int status) {
    emscripten_cancel_main_loop();
    runEndHooks();
    std::printf("swingshot: %s after %llu frames (status %d)\n", why,
                static_cast<unsigned long long>(run().frame), status);
    std::fflush(stdout);
}

void tick() {
    Run& r = run();
    const double now = emscripten_get_now();
    if (web_input::isHidden()) {
        r.wasHidden = true;
        return;
    }
    // One fixed step per due frame: a faster display waits, a slower one runs a frame per refresh.
    if (r.wasHidden || now - r.nextMs > kStallFrames * r.intervalMs) r.nextMs = now;
    r.wasHidden = false;
    if (now + kEarlyMs < r.nextMs) return;
    r.nextMs += r.intervalMs;

    r.canvas->fitToPage();
    web_input::sync();
    HostServices::advanceFrame(r.frame);
    engine::Director::getInstance()->mainLoop();
    vibrateForFrame();
    ++r.frame;
    r.canvas->present();
    web_save::afterFrame();
    r.watch->afterFrame(r.frame);
    swingshot_page_frame_done(static_cast<int>(r.frame), emscripten_get_now() - now);

    int status = 0;
    if (!runFrameHooks(r.frame, &status)) {
        stop("the run ended", status);
    } else if (r.options.frames >= 0 && r.frame >= static_cast<std::uint64_t>(r.options.frames)) {
        stop("stopped", 0);
    }
}

// The page's --renderer (webgl or software) is its own: the desktop's rules for the option (a window
// or headless) do not apply in a page. Answers the other arguments.
std::vector<char*> takeRenderer(int argc, char** argv, std::string* renderer) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) {
            *renderer = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    return rest;
}

int start(int argc, char** argv) {
    Run& r = run();
    std::string renderer;
    std::vector<char*> args = takeRenderer(argc, argv, &renderer);
    ParseResult parsed = parseCommandLine(static_cast<int>(args.size()), args.data(), r.options);
    if (parsed.status == ParseStatus::Ok && !renderer.empty() && renderer != "webgl" &&
        renderer != "software")
        parsed = ParseResult{ParseStatus::Error, "--renderer takes webgl or software in a page"};
    if (parsed.status != ParseStatus::Ok) {
        const std::string line =
            "swingshot: " + (parsed.error.empty() ? std::string("no help here") : parsed.error);
        std::fprintf(stderr, "%s\n", line.c_str());
        swingshot_page_notice(line.c_str());
        return 2;
    }
    Options& options = r.options;
    engine::log::setQuiet(options.quiet);
    engine::log::setVerbose(options.verbose);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({kAssetDir});
    files->setWritablePath(kSaveDir);
    if (!web_save::open(kSaveDir)) {
        // The game still runs on an empty store: nothing it does is kept.
        std::fprintf(stderr, "swingshot: %s\n", engine::SettingsStore::getInstance()->getOpenError().c_str());
        swingshot_page_notice("The save could not be opened: progress is not saved in this tab.");
    }
    engine::Clock::setOffset(options.clockOffset);
    if (options.seedGiven) engine::Random::seed(options.seed);

    r.canvas = createWebCanvas(renderer, options.frames >= 0);
    r.canvas->fitToPage();
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->setRenderBackend(r.canvas->backend());
    engine::AudioEngine::getInstance()->useBackend(std::make_unique<WebAudioBackend>());
    web_input::install(&isHostAdShowing);

    // Before the start, so the first advertisement announcement reaches the logo scene.
    HostServices::install(webServiceOptions(options));
    r.watch = new WebGameWatch(!options.autoplay);
    std::string error;
    if (!startGame(options, &error)) {
        const std::string line = "swingshot: " + error;
        std::fprintf(stderr, "%s\n", line.c_str());
        swingshot_page_notice(("The game failed to start: " + error).c_str());
        return 1;
    }
    r.intervalMs = director->getAnimationInterval() * 1000.0;
    std::printf("swingshot: running (%s drawing, %dx%d)\n", r.canvas->name(),
                static_cast<int>(director->getFrameSize().width),
                static_cast<int>(director->getFrameSize().height));
    std::fflush(stdout);
    r.nextMs = emscripten_get_now();
    startRun();
    emscripten_set_main_loop(tick, 0, 0);
    return 0;
}

} // namespace

} // namespace host

int main(int argc, char** argv) {
    return host::start(argc, argv);
}
