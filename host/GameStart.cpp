/*
 * Starts the game through the director, installing the automatic player first if asked; on failure
 * a table load error replaces the general message.
 */
#include "host/GameStart.h"

#include "data/GameStatic.h"
#include "engine/runtime/Director.h"
#include "host/CommandLine.h"
#include "host/autoplay/AutoPlayer.h"
#include "shell/AppDelegate.h"

namespace host {

bool startGame(const Options& options, std::string* error) {
    // Static, so the address handed to the director stays valid after this function returns.
    static AppDelegate application;
    if (options.autoplay) AutoPlayer::install(options.stages, options.shopStyle);
    engine::Director* director = engine::Director::getInstance();
    director->setApplicationDelegate(&application);
    if (director->run()) return true;
    *error = "the game failed to start";
    const std::string& tables = GameStatic::getInstance()->getLoadError();
    if (!tables.empty()) *error = tables;
    return false;
}

} // namespace host
