// The browser's host: the page hands over its settings as command-line options, the run core steps
// the game once per due animation frame of the page, and the page is told what it shows.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/GameRun.h"
#include "host/autoplay/AutoPlayer.h"
#include "host/overlay/AdOverlay.h"
#include "host/web/PageClock.h"
#include "host/web/WebAudioBackend.h"
#include "host/web/WebGameWatch.h"
#include "host/web/WebInput.h"
#include "host/web/WebPage.h"
#include "host/web/WebSave.h"
#include "host/web/WebServices.h"
#include "host/web/WebSurface.h"

namespace host {

namespace {

// Where the page puts the packed assets and the restored save.
constexpr const char* kAssetDir = "/assets";
constexpr const char* kSaveDir = "/save";

// What the page's animation frames drive; lives as long as the page.
struct Page {
    std::unique_ptr<GameRun> run;
    std::unique_ptr<Surface> surface;
    WebGameWatch* watch = nullptr; // never freed: it goes with the page
    PageClock clock;
    double frameStartMs = 0.0;
};

void say(const std::string& line, const std::string& notice) {
    std::fprintf(stderr, "swingshot: %s\n", line.c_str());
    swingshot_page_notice(notice.c_str());
}

void tick(void* argument) {
    Page& page = *static_cast<Page*>(argument);
    const double now = emscripten_get_now();
    if (!page.clock.due(now, web_input::isHidden())) return;
    page.frameStartMs = now;
    if (page.run->step()) return;
    emscripten_cancel_main_loop();
    page.run->stopFrames();
    const bool limit = page.run->stopped() == GameRun::Stop::FrameLimit;
    std::printf("swingshot: %s after %llu frames (status %d)\n", limit ? "stopped" : "the run ended",
                static_cast<unsigned long long>(page.run->frame()), limit ? 0 : page.run->exitStatus());
    std::fflush(stdout);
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

RunConfig pageConfig(const Options& options) {
    RunConfig config;
    config.assetPaths = {kAssetDir};
    config.assetSet = options.assetSet;
    config.saveDir = kSaveDir;
    config.clockOffset = options.clockOffset;
    if (options.seedGiven) config.seed = options.seed;
    config.services = webServiceOptions(options.services);
    config.frameLimit = options.frames;
    return config;
}

// The page's settings; false, said on the page, when they are refused.
bool readPageOptions(int argc, char** argv, Options* options, std::string* renderer) {
    std::vector<char*> args = takeRenderer(argc, argv, renderer);
    ParseResult parsed = parseCommandLine(static_cast<int>(args.size()), args.data(), *options);
    if (parsed.status == ParseStatus::Ok && !renderer->empty() && *renderer != "webgl" &&
        *renderer != "software")
        parsed = ParseResult{ParseStatus::Error, "--renderer takes webgl or software in a page"};
    if (parsed.status == ParseStatus::Ok) return true;
    const std::string line = parsed.error.empty() ? std::string("no help here") : parsed.error;
    say(line, "swingshot: " + line);
    return false;
}

// The game plays on an empty store when the save cannot be opened: nothing it does is kept.
void openPageSave(GameRun& run) {
    std::string error;
    if (run.openSave(&error))
        web_save::follow();
    else
        say(error, "The save could not be opened: progress is not saved in this tab.");
}

// The canvas, the sound and the page's input, and what the page does after every frame.
void attachPage(Page& page, const Options& options, const std::string& renderer, std::string* drawing) {
    const HostScreen* screen = &page.run->screen();
    page.surface = createWebSurface(renderer, options.frames >= 0, *screen, drawing);
    // Fitted to the page before the start, which lays the game out for it.
    page.surface->beginFrame();
    engine::AudioEngine::getInstance()->useBackend(std::make_unique<WebAudioBackend>());
    web_input::install([screen] { return screen->adShowing(); });
    page.watch = new WebGameWatch(!options.autoplay.on);
    page.run->addFrameHook([shown = &page](std::uint64_t frame) {
        vibrateForFrame();
        web_save::afterFrame();
        shown->watch->afterFrame(frame);
        swingshot_page_frame_done(static_cast<int>(frame), emscripten_get_now() - shown->frameStartMs);
        return true;
    });
}

void startTicking(Page& page, const std::string& drawing) {
    const engine::Director* director = engine::Director::getInstance();
    std::printf("swingshot: running (%s drawing, %dx%d)\n", drawing.c_str(),
                static_cast<int>(director->getFrameSize().width),
                static_cast<int>(director->getFrameSize().height));
    std::fflush(stdout);
    page.clock.setInterval(director->getAnimationInterval() * 1000.0);
    page.clock.restart(emscripten_get_now());
    emscripten_set_main_loop_arg(tick, &page, 0, 0);
}

int start(int argc, char** argv) {
    Options options;
    std::string renderer;
    if (!readPageOptions(argc, argv, &options, &renderer)) return 2;
    engine::log::setQuiet(options.quiet);
    engine::log::setVerbose(options.verbose);

    static Page page;
    page.run = std::make_unique<GameRun>(pageConfig(options));
    openPageSave(*page.run);
    std::string drawing;
    attachPage(page, options, renderer, &drawing);
    if (options.autoplay.on)
        AutoPlayer::install(*page.run, options.autoplay.stages, options.autoplay.shop,
                            options.seedGiven ? options.seed : 0);
    std::string error;
    if (!page.run->start(*page.surface, &error)) {
        say(error, "The game failed to start: " + error);
        return 1;
    }
    startTicking(page, drawing);
    return 0;
}

} // namespace

} // namespace host

int main(int argc, char** argv) {
    return host::start(argc, argv);
}
