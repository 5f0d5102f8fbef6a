// Host events with arbitrary names and arguments (NUL-separated pairs) through the event entry, into a
// running game: the logo, then the battle screen with its popups answering what reaches them.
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
#include "shell/WyAsync.h"
#include "shell/WyPlatform.h"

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
    // At most 64 events an input: each takes a frame, and short runs keep the search fast.
    for (std::size_t i = 0; i < fields.size() && i < 128; i += 2) {
        const std::string& name = fields[i];
        const std::string argument = i + 1 < fields.size() ? fields[i + 1] : std::string();
        WyPlatformCallC(name, argument);
    }
    // One task per frame; a few frames more for what the events set off.
    int frames = 0;
    while (WyAsync::pendingTaskCount() > 0 && frames < 4096) {
        stepFrames(1);
        ++frames;
    }
    stepFrames(3);
    return 0;
}
