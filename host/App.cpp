#include "host/App.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/FrameLog.h"
#include "host/GameStart.h"
#include "host/OutputPaths.h"
#include "host/RenderTarget.h"
#include "host/TopScreen.h"
#include "host/record/SessionRecorder.h"
#include "host/record/SessionReplay.h"
#include "host/services/HostServiceSetup.h"
#include "host/services/HostServices.h"
#include "host/services/LostSaveNotice.h"
#include "host/services/SaveTools.h"

namespace host {

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

// The first asks the loop to end after its frame; a second ends the process at once, whatever the
// first one is waiting for.
void onSignal(int signal) {
    if (gInterrupted) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    gInterrupted = 1;
}

void report(const std::string& message) {
    std::fprintf(stderr, "swingshot: %s\n", message.c_str());
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string executableDir(const std::string& executablePath) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(executablePath, ec);
    return exe.parent_path().string();
}

} // namespace

std::vector<std::string> assetSearchPaths(const Options& options, const std::string& executablePath) {
    std::vector<std::string> paths;
    // Absolute, because the readers resolve an already found path through the search paths again.
    if (!options.assetsDir.empty()) {
        std::error_code ec;
        fs::path dir = fs::absolute(options.assetsDir, ec);
        paths.push_back(ec ? options.assetsDir : dir.lexically_normal().string());
    }
    std::string besideExe = executableDir(executablePath) + "/assets";
    if (isDirectory(besideExe)) paths.push_back(besideExe);
    if (isDirectory(SWINGSHOT_SOURCE_ASSETS)) paths.push_back(SWINGSHOT_SOURCE_ASSETS);
    return paths;
}

std::string resolveSaveDir(const Options& options) {
    if (!options.saveDir.empty()) return options.saveDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/swingshot";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/swingshot";
    return std::string();
}

bool prepareSaveDir(const std::string& dir, std::string* error) {
    if (dir.empty()) {
        *error = "no save directory: set HOME or give --save-dir DIR";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        *error = "cannot use save directory '" + dir + "': " + (ec ? ec.message() : "not a directory");
        return false;
    }
    // The probe is a fresh name, so nothing already saved is touched.
    std::string probe = dir + "/.swingshot-write-test-" + std::to_string(::getpid());
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "ok";
        out.flush();
        if (!out) {
            fs::remove(probe, ec);
            *error = "cannot write in save directory '" + dir + "'";
            return false;
        }
    }
    fs::remove(probe, ec);
    *error = storeFilesProblem(dir, true);
    return error->empty();
}

namespace {

// A folder made for a replay's save, removed with everything in it when the run is over.
class TemporaryDir {
public:
    bool make(std::string* error) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && base[0] == '/' ? base : "/tmp") + "/swingshot-replay-XXXXXX";
        if (!::mkdtemp(&pattern[0])) {
            *error = "cannot make a temporary save directory in " + pattern.substr(0, pattern.rfind('/')) +
                     ": " + std::strerror(errno);
            return false;
        }
        _path = pattern;
        return true;
    }
    const std::string& path() const { return _path; }
    ~TemporaryDir() {
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }

private:
    std::string _path;
};

// Reads the recording and fits the options to it: its size (unless --size), its last frame (or an
// earlier --frames), its save in a temporary directory unless --save-dir names one, which must not
// hold a save already (a replay never overwrites a player's progress).
std::unique_ptr<SessionReplay> loadReplay(Options& options, TemporaryDir& temporary, std::string* error) {
    recording::Recording recorded;
    if (!recording::readFile(options.replay, &recorded, error)) return nullptr;
    if (!options.sizeGiven) {
        options.width = recorded.width;
        options.height = recorded.height;
    }
    if (options.frames < 0 || static_cast<std::uint64_t>(options.frames) > recorded.endFrame)
        options.frames = static_cast<long long>(recorded.endFrame);
    options.asWindow = recorded.window;
    if (options.saveDir.empty()) {
        if (!temporary.make(error)) return nullptr;
        options.saveDir = temporary.path();
    } else {
        std::error_code ec;
        if (fs::exists(fs::path(options.saveDir) / "settings.db", ec)) {
            *error = "the save directory " + options.saveDir +
                     " already holds a save, which a replay would overwrite: give a new one, or none for a "
                     "temporary one";
            return nullptr;
        }
    }
    return std::make_unique<SessionReplay>(std::move(recorded), options.replay, options.quiet);
}

// The recorder of a --record run or of a window (always ready for F12): it picks the seed when none
// was given, and the options take it.
std::unique_ptr<SessionRecorder> makeRecorder(Options& options, const std::string& saveDir,
                                              std::string* error) {
    SessionRecorder::Setup setup;
    setup.file = options.record;
    setup.window = !options.headless;
    setup.recordingsDir = saveDir + "/recordings";
    setup.seed = options.seedGiven ? options.seed : engine::Random::next32();
    setup.clockStart = SessionRecorder::clockStartNow();
    setup.clockOffset = options.clockOffset;
    setup.quiet = options.quiet;
    options.seedGiven = true;
    options.seed = setup.seed;
    auto recorder = std::make_unique<SessionRecorder>(setup);
    if (!recorder->open(error)) return nullptr;
    return recorder;
}

} // namespace

int runApp(const Options& given, const std::string& executablePath) {
    Options options = given;
    engine::log::setQuiet(options.quiet);
    engine::log::setVerbose(options.verbose);

    if (!options.assetsDir.empty() && !isDirectory(options.assetsDir)) {
        report("asset directory not found: '" + options.assetsDir + "'");
        return 1;
    }
    std::string error;
    // Read before anything is touched: a bad recording changes nothing.
    TemporaryDir temporarySave;
    std::unique_ptr<SessionReplay> replay;
    if (!options.replay.empty()) {
        replay = loadReplay(options, temporarySave, &error);
        if (!replay) {
            report(error);
            return 1;
        }
    }
    std::string saveDir = resolveSaveDir(options);
    if (!replay && (options.printSave || options.resetSave)) {
        if (saveDir.empty()) {
            report("no save directory: set HOME or give --save-dir DIR");
            return 1;
        }
        // Neither creates the directory.
        if (options.printSave) return printSave(saveDir, std::cout, std::cerr);
        return resetSave(saveDir, options.yes, std::cout, std::cerr);
    }
    // As a replay never overwrites a save, no picture or log does.
    error = refusedOutput(options, saveDir);
    if (!error.empty()) {
        report(error);
        return 1;
    }
    if (!prepareSaveDir(saveDir, &error)) {
        report(error);
        return 1;
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths(assetSearchPaths(options, executablePath));
    files->setWritablePath(saveDir);
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // Playing on without the store would show a new player and save nothing: stop instead. Held
    // until the end, so a second copy on the same directory stops here too.
    if (!store->open(saveDir)) {
        report(store->getOpenError());
        return 1;
    }
    LostSaveNotice lostSave(store, options.quiet);

    // A window is always ready to record (F12), so it runs as a recording does: seeded, its clock
    // counted in frames.
    std::unique_ptr<RunSession> session;
    SessionRecorder* recorder = nullptr;
    if (replay) {
        engine::Clock::setOffset(replay->recording().clockOffset);
        engine::Random::seed(replay->recording().seed);
        session = std::move(replay);
    } else {
        engine::Clock::setOffset(options.clockOffset);
        if (!options.record.empty() || !options.headless) {
            std::unique_ptr<SessionRecorder> made = makeRecorder(options, saveDir, &error);
            if (!made) {
                report(error);
                store->close();
                return 1;
            }
            recorder = made.get();
            session = std::move(made);
        }
        if (options.seedGiven) engine::Random::seed(options.seed);
    }

    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(options.width, options.height);
    director->setAnimationInterval(1.0 / 60.0);

    FrameLog frameLog;
    if (!options.frameLog.empty() && !frameLog.open(options.frameLog, &error)) {
        report(error);
        store->close();
        return 1;
    }
    std::unique_ptr<RenderTarget> target = createRenderTarget(options, &error);
    if (!target) {
        report(error);
        store->close();
        return 1;
    }
    director->setRenderBackend(target->backend());
    // Headless runs are silent: no sound device is opened (a server has none, and probing it is noisy).
    if (options.headless) engine::AudioEngine::getInstance()->useRecordingBackend();
    if (auto* asReplay = dynamic_cast<SessionReplay*>(session.get())) {
        // Touches are where they were in the recorded window, whatever size the picture is drawn at.
        director->setFrameSize(asReplay->recording().width, asReplay->recording().height);
    } else if (recorder) {
        // The window may have been given another size than asked for.
        recorder->setStartSize(int(director->getFrameSize().width), int(director->getFrameSize().height));
    }

    // The services' threads end before the session they deliver to.
    auto endSession = [&] {
        HostServices::shutdown();
        session.reset();
        director->setRenderBackend(nullptr);
        store->close();
    };
    if (session && !session->prepareStore(store, &error)) {
        report(error);
        endSession();
        return 1;
    }
    // Before the start, so the first advertisement announcement reaches the logo scene.
    HostServiceOptions services = hostServiceOptionsFor(options);
    if (session) session->configureServices(services);
    HostServices::install(services);
    if (session) session->beforeStart();
    if (!startGame(options, &error)) {
        report(error);
        if (session) session->finish(0, &error);
        endSession();
        return 1;
    }

    startRun();
    gInterrupted = 0;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // A window keeps the display's rate; a headless run steps as fast as it can unless asked to keep it.
    const bool paced = target->isWindow() || options.paced;
    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    auto nextFrame = std::chrono::steady_clock::now();
    std::uint64_t frame = 0;
    bool goOn = true;
    while (goOn && !gInterrupted) {
        if (options.frames >= 0 && frame >= static_cast<std::uint64_t>(options.frames)) break;
        frameLog.frameStarted(std::chrono::steady_clock::now());
        if (session) session->startFrame(frame + 1);
        if (!target->pumpEvents()) break;
        HostServices::advanceFrame(frame);
        if (session) session->beforeMainLoop(frame + 1);
        director->mainLoop();
        ++frame;
        target->afterFrame(frame);
        if (frameLog.isOpen()) frameLog.frameDone(frame, std::chrono::steady_clock::now(), topScreenName());
        if (session && !session->frameDone(frame)) goOn = false;
        lostSave.check();
        if (!runFrameHooks(frame, nullptr)) goOn = false;
        if (paced) {
            nextFrame += interval;
            auto now = std::chrono::steady_clock::now();
            if (nextFrame > now) {
                std::this_thread::sleep_until(nextFrame);
            } else if (now - nextFrame > interval * 4) {
                nextFrame = now; // fell far behind (a stall): do not race to catch up
            }
        }
    }
    runEndHooks();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (gInterrupted && session) session->interrupted(frame);

    int status = exitStatus();
    if (session && !session->finish(frame, &error)) {
        report(error);
        if (status == 0) status = 1;
    }
    if (!target->finish(&error)) {
        report(error);
        if (status == 0) status = 1;
    }
    if (!frameLog.close(&error)) {
        report(error);
        if (status == 0) status = 1;
    }
    endSession();
    lostSave.check();
    if (store->getWriteFailures() > 0 && status == 0) status = 1;
    // What the replay left: its save directory may be a temporary one, gone after this.
    if (!options.replay.empty() && options.printSave) {
        const int printed = printSave(saveDir, std::cout, std::cerr);
        if (status == 0) status = printed;
    }
    return status;
}

} // namespace host
