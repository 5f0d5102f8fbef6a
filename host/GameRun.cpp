#include "host/GameRun.h"

#include <chrono>

#include "data/GameStatic.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "host/FrameLog.h"
#include "host/Surface.h"
#include "host/TopScreen.h"
#include "host/record/RunSession.h"
#include "shell/AppDelegate.h"

namespace host {

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;

} // namespace

GameRun::GameRun(RunConfig config) : _config(std::move(config)) {}

GameRun::~GameRun() {
    close();
}

bool GameRun::openSave(std::string* error) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!_config.assetPaths.empty()) files->setSearchPaths(_config.assetPaths);
    _assetFolders = files->getSearchPaths();
    if (!_config.saveDir.empty()) files->setWritablePath(_config.saveDir);
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // Playing on without the store would show a new player and save nothing: the host decides.
    if (!store->open(_config.saveDir.empty() ? files->getWritablePath() : _config.saveDir)) {
        *error = store->getOpenError();
        return false;
    }
    _storeOpened = true;
    return !_config.session || _config.session->open(error);
}

bool GameRun::start(Surface& surface, std::string* error) {
    engine::Clock::setOffset(_config.clockOffset);
    if (_config.seed) engine::Random::seed(*_config.seed);
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    _surface = &surface;
    director->setRenderBackend(surface.backend());
    // Chosen once: a surface that changes size later keeps the pictures it started with.
    const std::vector<std::string> folders =
        _assetFolders.empty() ? engine::FileUtils::getInstance()->getSearchPaths() : _assetFolders;
    engine::useAssetSet(
        _config.assetSet ? *_config.assetSet : engine::assetSetForScale(director->getViewScale()), folders);

    RunSession* session = _config.session.get();
    if (session && !session->prepareStore(engine::SettingsStore::getInstance(), error)) return false;
    // Before the start, so the first advertisement announcement reaches the logo scene.
    if (_config.services) {
        HostServiceOptions services = *_config.services;
        if (session) session->configureServices(services);
        HostServices::install(services);
        _servicesInstalled = true;
        // The overlay and the input cover follow the simulated advertisement.
        _screen.ad = [] {
            return AdOverlayState{HostServices::isAdShowing(), HostServices::adSecondsLeft()};
        };
    }
    if (session) session->beforeStart(_screen);

    // The application object lives for the process, as on a phone.
    static AppDelegate* application = new AppDelegate();
    director->setApplicationDelegate(application);
    if (director->run()) return true;
    const std::string& tables = GameStatic::getInstance()->getLoadError();
    *error = tables.empty() ? "the game failed to start" : tables;
    _startFailed = true;
    return false;
}

bool GameRun::step() {
    if (_stop != Stop::Running || !_surface) return false;
    if (_config.frameLimit >= 0 && _frame >= static_cast<std::uint64_t>(_config.frameLimit)) {
        _stop = Stop::FrameLimit;
        return false;
    }
    FrameLog* log = _config.frameLog;
    if (log) log->frameStarted(std::chrono::steady_clock::now());
    RunSession* session = _config.session.get();
    if (session) session->startFrame(_frame + 1);
    if (!_surface->beginFrame()) {
        _stop = Stop::SurfaceClosed;
        return false;
    }
    HostServices::advanceFrame(_frame);
    if (session) session->beforeMainLoop(_frame + 1);
    engine::Director::getInstance()->mainLoop();
    ++_frame;
    _surface->endFrame(_frame);
    if (log && log->isOpen()) log->frameDone(_frame, std::chrono::steady_clock::now(), topScreenName());

    Stop stop = Stop::Running;
    if (session && !session->frameDone(_frame)) stop = Stop::SessionEnded;
    bool hooksGoOn = true;
    // By index: a hook may add another.
    for (std::size_t i = 0; i < _frameHooks.size(); ++i)
        if (!_frameHooks[i](_frame)) hooksGoOn = false;
    if (!hooksGoOn || _exitRequested) stop = Stop::Hooks;
    if (stop == Stop::Running && _config.frameLimit >= 0 &&
        _frame >= static_cast<std::uint64_t>(_config.frameLimit))
        stop = Stop::FrameLimit;
    _stop = stop;
    return stop == Stop::Running;
}

void GameRun::addFrameHook(FrameHook hook) {
    _frameHooks.push_back(std::move(hook));
}

void GameRun::addEndHook(EndHook hook) {
    _endHooks.push_back(std::move(hook));
}

void GameRun::requestExit(int status) {
    _exitStatus = status;
    _exitRequested = true;
}

void GameRun::stopFrames() {
    if (_endHooksRun) return;
    _endHooksRun = true;
    for (std::size_t i = 0; i < _endHooks.size(); ++i)
        _endHooks[i]();
}

void GameRun::interrupted() {
    if (_config.session) _config.session->interrupted(_frame);
}

int GameRun::finish(const std::function<void(const std::string&)>& report) {
    stopFrames();
    int status = _exitStatus;
    const auto failed = [&](const std::string& error) {
        report(error);
        if (status == 0) status = 1;
    };
    std::string error;
    if (_config.session && !_config.session->finish(_frame, &error)) failed(error);
    if (_surface && !_surface->finish(&error)) failed(error);
    if (_config.frameLog && !_config.frameLog->close(&error)) failed(error);
    const bool opened = _storeOpened;
    close();
    // A save that failed on the way but was written again in the end lost nothing.
    if (opened && engine::SettingsStore::getInstance()->hasUnsavedChanges() && status == 0) status = 1;
    return status;
}

void GameRun::close() {
    if (_closed) return;
    _closed = true;
    // A session whose game never started still ends (a recording gets its end line).
    std::string ignored;
    if (_startFailed && _config.session) _config.session->finish(0, &ignored);
    // Nothing is read from the services or the session once they are gone.
    _screen.clear();
    if (_servicesInstalled) HostServices::shutdown();
    _config.session.reset();
    if (_surface) engine::Director::getInstance()->setRenderBackend(nullptr);
    if (_storeOpened) engine::SettingsStore::getInstance()->close();
}

} // namespace host
