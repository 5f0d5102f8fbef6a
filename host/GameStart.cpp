#include "host/GameStart.h"

#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/autoplay/AutoPlayer.h"
#include "shell/AppDelegate.h"

namespace host {

bool startGame(const Options& options) {
    static AppDelegate application;
    if (options.autoplay) AutoPlayer::install(options.stages);
    engine::Director* director = engine::Director::getInstance();
    director->setApplicationDelegate(&application);
    return director->run();
}

} // namespace host
