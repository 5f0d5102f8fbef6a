#include "host/GameStart.h"

#include "engine/runtime/ApplicationDelegate.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/CommandLine.h"

namespace host {

namespace {

// Until the game is wired in: an empty scene, so the run loop and the host can be exercised.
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

} // namespace

bool startGame(const Options& options) {
    (void)options;
    static EmptyApplication application;
    engine::Director* director = engine::Director::getInstance();
    director->setApplicationDelegate(&application);
    return director->run();
}

} // namespace host
