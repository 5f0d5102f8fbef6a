// Placeholder until the battle screen lands.
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"

GameMainLayer* GameMainLayer::create() {
    auto* layer = new GameMainLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GameMainLayer::init() {
    return UILayer::init();
}
