#pragma once

#include "shell/UILayer.h"

namespace engine {
class Scene;
}

// The logo scene: preloads skeletons and sounds, then waits for a rewarded advertisement to
// be ready (message 5) for at most 10 s before the game scene replaces it. Takes no touches.
class logoLayer : public UILayer {
public:
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(logoLayer)

    bool init() override;
    // Hears message 5 (gogogo) while on stage.
    std::vector<MessageSubscription> subscriptions() const override;

    void beginLoad(float dt);
    void addSpineCache();
    void preLoadMusicAndSound();
    // A rewarded advertisement became ready.
    void gogogo(engine::Ref* sender);
    void enterGameLayer(float dt);

    bool isLoaded() const { return _loaded; }
    bool isAdReady() const { return _adReady; }

private:
    bool _loaded = false;
    bool _adReady = false;
    bool _entered = false;
};
