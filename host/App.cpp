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
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/FrameLog.h"
#include "host/OutputPaths.h"
#include "host/Surface.h"
#include "host/autoplay/AutoPlayer.h"
#include "host/record/SessionRecorder.h"
#include "host/record/SessionReplay.h"
#include "host/render/DesktopSurface.h"
#include "host/services/HostServiceSetup.h"
#include "host/services/SaveTools.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A type the language lets a signal handler write; the handler does nothing more, and the loop
// notices at its next check.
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

// The link gives the real binary even when it was started through PATH or a symlink; the given
// path is only the fallback.
std::string executableDir(const std::string& executablePath) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(executablePath, ec);
    return exe.parent_path().string();
}

} // namespace

std::vector<std::string> assetSearchPaths(const std::string& assetsDir, const std::string& executablePath) {
    std::vector<std::string> paths;
    // Absolute, because the readers resolve an already found path through the search paths again.
    if (!assetsDir.empty()) {
        std::error_code ec;
        fs::path dir = fs::absolute(assetsDir, ec);
        paths.push_back(ec ? assetsDir : dir.lexically_normal().string());
    }
    std::string besideExe = executableDir(executablePath) + "/assets";
    if (isDirectory(besideExe)) paths.push_back(besideExe);
    if (isDirectory(SWINGSHOT_SOURCE_ASSETS)) paths.push_back(SWINGSHOT_SOURCE_ASSETS);
    return paths;
}

std::string resolveSaveDir(const std::string& saveDir) {
    if (!saveDir.empty()) return saveDir;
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
    if (!options.surface.sizeGiven) {
        options.surface.width = recorded.width;
        options.surface.height = recorded.height;
    }
    if (options.frames < 0 || static_cast<std::uint64_t>(options.frames) > recorded.endFrame)
        options.frames = static_cast<long long>(recorded.endFrame);
    options.surface.asWindow = recorded.window;
    if (options.save.dir.empty()) {
        if (!temporary.make(error)) return nullptr;
        options.save.dir = temporary.path();
    } else {
        std::error_code ec;
        if (fs::exists(fs::path(options.save.dir) / "settings.db", ec)) {
            *error = "the save directory " + options.save.dir +
                     " already holds a save, which a replay would overwrite: give a new one, or none for a "
                     "temporary one";
            return nullptr;
        }
    }
    return std::make_unique<SessionReplay>(std::move(recorded), options.replay, options.quiet);
}

// The recorder of a --record run or of a window (always ready for F12): it picks the seed when none
// was given, and the options take it. Its file is made once the save is open.
std::unique_ptr<SessionRecorder> makeRecorder(Options& options, const std::string& saveDir) {
    SessionRecorder::Setup setup;
    setup.file = options.record;
    setup.window = !options.surface.headless;
    setup.recordingsDir = saveDir + "/recordings";
    setup.seed = options.seedGiven ? options.seed : engine::Random::next32();
    setup.clockStart = SessionRecorder::clockStartNow();
    setup.clockOffset = options.clockOffset;
    setup.quiet = options.quiet;
    options.seedGiven = true;
    options.seed = setup.seed;
    return std::make_unique<SessionRecorder>(setup);
}

// What the run core needs from the command line. A replay brings its clock, seed and session; a
// window is always ready to record (F12), so it runs as a recording does: seeded, its clock counted
// in frames.
RunConfig desktopConfig(Options& options, const std::string& saveDir, const std::string& executablePath,
                        std::unique_ptr<SessionReplay> replay, SessionRecorder** recorder,
                        FrameLog* frameLog) {
    RunConfig config;
    config.assetPaths = assetSearchPaths(options.assetsDir, executablePath);
    config.assetSet = options.assetSet;
    config.saveDir = saveDir;
    config.services = hostServiceOptionsFor(options.services, options.surface.headless);
    config.frameLimit = options.frames;
    config.frameLog = frameLog;
    if (replay) {
        config.clockOffset = replay->recording().clockOffset;
        config.seed = replay->recording().seed;
        config.session = std::move(replay);
        return config;
    }
    config.clockOffset = options.clockOffset;
    if (!options.record.empty() || !options.surface.headless) {
        std::unique_ptr<SessionRecorder> made = makeRecorder(options, saveDir);
        *recorder = made.get();
        config.session = std::move(made);
    }
    if (options.seedGiven) config.seed = options.seed;
    return config;
}

// Touches are where they were in the recorded window, whatever size the picture is drawn at; a
// window may have been given another size than asked for.
void fitSessionSize(const SessionReplay* replay, SessionRecorder* recorder) {
    engine::Director* director = engine::Director::getInstance();
    if (replay) {
        director->setFrameSize(replay->recording().width, replay->recording().height);
    } else if (recorder) {
        recorder->setStartSize(int(director->getFrameSize().width), int(director->getFrameSize().height));
    }
}

// --print-save and --reset-save; neither creates the directory.
int runSaveTool(const SaveOptions& save, const std::string& saveDir) {
    if (saveDir.empty()) {
        report("no save directory: set HOME or give --save-dir DIR");
        return 1;
    }
    if (save.print) return printSave(saveDir, std::cout, std::cerr);
    return resetSave(saveDir, save.yes, std::cout, std::cerr);
}

int failed(const std::string& error) {
    report(error);
    return 1;
}

// A window keeps the display's rate; a headless run steps as fast as it can unless asked to keep it.
class Pacer {
public:
    explicit Pacer(bool paced)
        : _paced(paced),
          _interval(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::duration<double>(engine::Director::getInstance()->getAnimationInterval()))),
          _next(std::chrono::steady_clock::now()) {}

    // After a frame: waits for the next one's time.
    void wait() {
        if (!_paced) return;
        _next += _interval;
        const auto now = std::chrono::steady_clock::now();
        if (_next > now) {
            std::this_thread::sleep_until(_next);
        } else if (now - _next > _interval * 4) {
            _next = now; // fell far behind (a stall): do not race to catch up
        }
    }

private:
    bool _paced;
    std::chrono::steady_clock::duration _interval;
    std::chrono::steady_clock::time_point _next;
};

} // namespace

int runApp(const Options& given, const std::string& executablePath, FrameHook scripted) {
    Options options = given;
    engine::log::setQuiet(options.quiet);
    engine::log::setVerbose(options.verbose);
    if (!options.assetsDir.empty() && !isDirectory(options.assetsDir))
        return failed("asset directory not found: '" + options.assetsDir + "'");
    std::string error;
    // Read before anything is touched: a bad recording changes nothing.
    TemporaryDir temporarySave;
    std::unique_ptr<SessionReplay> replay;
    if (!options.replay.empty() && !(replay = loadReplay(options, temporarySave, &error)))
        return failed(error);
    const std::string saveDir = resolveSaveDir(options.save.dir);
    if (!replay && (options.save.print || options.save.reset)) return runSaveTool(options.save, saveDir);
    // As a replay never overwrites a save, no picture or log does.
    error = refusedOutput(options, saveDir);
    if (!error.empty() || !prepareSaveDir(saveDir, &error)) return failed(error);

    FrameLog frameLog;
    const SessionReplay* replayed = replay.get();
    SessionRecorder* recorder = nullptr;
    GameRun run(desktopConfig(options, saveDir, executablePath, std::move(replay), &recorder, &frameLog));
    // Stops here when another copy holds the save.
    if (!run.openSave(&error)) return failed(error);
    if (!options.frameLog.empty() && !frameLog.open(options.frameLog, &error)) return failed(error);
    std::unique_ptr<Surface> surface = createDesktopSurface(options.surface, run.screen(), &error);
    if (!surface) return failed(error);
    // Headless runs are silent: no sound device is opened (a server has none, and probing it is noisy).
    if (options.surface.headless)
        engine::AudioEngine::getInstance()->useRecordingBackend();
    else
        engine::AudioEngine::getInstance()->setDeviceOpener(&engine::MixerAudioBackend::create);
    fitSessionSize(replayed, recorder);
    if (scripted) run.addFrameHook(std::move(scripted));
    if (options.autoplay.on)
        AutoPlayer::install(run, options.autoplay.stages, options.autoplay.shop,
                            options.seedGiven ? options.seed : 0);
    if (!run.start(*surface, &error)) return failed(error);

    gInterrupted = 0;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    Pacer pacer(surface->pacesFrames() || options.paced);
    while (!gInterrupted && run.step())
        pacer.wait();
    run.stopFrames();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (gInterrupted) run.interrupted();
    int status = run.finish(report);
    // What the replay left: its save directory may be a temporary one, gone after this.
    if (!options.replay.empty() && options.save.print) {
        const int printed = printSave(saveDir, std::cout, std::cerr);
        if (status == 0) status = printed;
    }
    return status;
}

} // namespace host
