#include "host/GameStart.h"

#include "engine/runtime/ApplicationDelegate.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/CommandLine.h"

#ifdef SWINGSHOT_HAVE_GAME
#include "data/GameStatic.h"
#include "host/autoplay/AutoPlayer.h"
#include "host/services/HostServiceSetup.h"
#include "shell/AppDelegate.h"
#endif

namespace host {

namespace {

#ifndef SWINGSHOT_HAVE_GAME
// Without the game: an empty scene, so the run loop and the host can be exercised.
class EmptyApplication : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1242.f, 2208.f);
        director->setAnimationInterval(1.0 / 60.0);
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};
#endif

} // namespace

bool startGame(const Options& options, std::string* error) {
#ifdef SWINGSHOT_HAVE_GAME
    // The services first, so the advertisement announcement reaches the logo scene.
    installHostServices(options);
    static AppDelegate application;
    if (options.autoplay) AutoPlayer::install(options.stages);
#else
    (void)options;
    static EmptyApplication application;
#endif
    engine::Director* director = engine::Director::getInstance();
    director->setApplicationDelegate(&application);
    if (director->run()) return true;
    *error = "the game failed to start";
#ifdef SWINGSHOT_HAVE_GAME
    const std::string& tables = GameStatic::getInstance()->getLoadError();
    if (!tables.empty()) *error = tables;
#endif
    return false;
}

} // namespace host
