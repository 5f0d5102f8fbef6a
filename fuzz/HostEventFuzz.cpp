// Host events with arbitrary names and arguments (NUL-separated pairs) through the event entry, into a
// running game: the logo, then the battle screen with its popups answering what reaches them.
//
// The game is started once. Every event the game answers gets a frame of its own, as on a phone (one
// host task a frame); one it does not answer runs through the same entry and task without a frame,
// since it changes nothing a frame would show. Whatever popups an input opened are closed after it,
// so every input meets the battle screen at rest however many came before (left open, the notices of
// a few thousand inputs slowed every frame tenfold).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Director.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenUI.h"
#include "shell/WyAsync.h"
#include "shell/WyPlatform.h"
#include "shell/WyPlatformDelegate.h"

namespace {

void stepFrames(int frames) {
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i)
        director->mainLoop();
}

void bootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    engine::log::setQuiet(true);
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    // Never destroyed, so the clean-up at exit still has it.
    static const std::string* saveDir =
        new std::string(base + "/swingshot-eventfuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(*saveDir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*saveDir, ec);
    });
    engine::Random::seed(7);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1242.f, 2208.f);
    director->setFrameSize(414, 736);
    director->setAnimationInterval(1.0 / 60.0);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(*saveDir);
#ifdef SWINGSHOT_SOURCE_ASSETS
    files->setSearchPaths({SWINGSHOT_SOURCE_ASSETS});
#endif
    engine::AudioEngine::getInstance()->useRecordingBackend();
    // A host that accepts every command; its answers come only from the fuzz input.
    engine::JavaBridge::registerStaticMethod(kWyHostClassName, kWyHostInvokeMethod,
                                             engine::JavaBridge::kStringStringToString,
                                             [](const std::string&, const std::string&) { return "true"; });
    static AppDelegate application;
    director->setApplicationDelegate(&application);
    if (!director->run()) __builtin_trap();
    WyPlatformCallC("rewardAdsLoaded", "");
    stepFrames(90);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bootOnce();
    std::vector<std::string> fields = fuzzing::splitAtNul(data, size);
    int frames = 0;
    bool answered = false;
    // At most 64 events an input, and as many frames as the game's answers take, so short runs keep
    // the search fast.
    for (std::size_t i = 0; i < fields.size() && i < 128; i += 2) {
        const std::string& name = fields[i];
        const std::string argument = i + 1 < fields.size() ? fields[i + 1] : std::string();
        const bool posts = WyPlatformDelegate::messageForEvent(name, argument) >= 0;
        WyPlatformCallC(name, argument);
        if (!posts && WyAsync::pendingTaskCount() <= 1) {
            WyAsync::sharedAsync()->_RunTaskInQueue();
            continue;
        }
        answered = true;
        // One task per frame, and what the answer queued in turn.
        while (WyAsync::pendingTaskCount() > 0 && frames < 4096) {
            stepFrames(1);
            ++frames;
        }
    }
    if (!answered) return 0;
    // A few frames more for what the events set off, then back to rest.
    stepFrames(3);
    ScreenUI::instance()->removeAllGameLayerChildren();
    stepFrames(1);
    return 0;
}
