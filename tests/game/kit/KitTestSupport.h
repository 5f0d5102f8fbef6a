#pragma once

#include <string>
#include <vector>

#include "data/GamePersistence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/media/Texture2D.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "kit/WyLayer.h"
#include "support/GameServices.h"
#include "support/Harness.h"

namespace kit_test {

// A file of tests/game/kit/fixtures.
inline std::string fixturePath(const std::string& name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/fixtures/" + name;
}

// A headless game environment: recording audio, a fresh save in the temporary folder and a
// host that records the commands it is sent.
class GameHarness : public testing_support::Harness {
public:
    GameHarness() : Harness(true) {
        boot();
        stage();
    }
    ~GameHarness() override {
        engine::JavaBridge::unregisterAllStaticMethods();
        engine::SettingsStore::getInstance()->close();
        testing_support::endGameServices();
    }

    engine::RecordingAudioBackend* audio() const { return _audio; }
    const std::vector<std::string>& commands() const { return _commands; }
    std::size_t commandCount(const std::string& name) const {
        std::size_t n = 0;
        for (const std::string& c : _commands)
            n += c == name;
        return n;
    }
    std::size_t effectCount(const std::string& file) const { return _audio->count("playEffect", file); }

    // A scene on stage to put nodes into (made at boot: making it steps a frame).
    engine::Scene* stage() {
        if (!_stage) {
            _stage = engine::Scene::create();
            runScene(_stage);
        }
        return _stage;
    }

protected:
    void onBoot() override {
        _audio = engine::AudioEngine::getInstance()->useRecordingBackend();
        engine::SettingsStore::getInstance()->open(savePath());
        GamePersistence::getInstance()->initLoad();
        engine::JavaBridge::registerStaticMethod("com/quorvan/jniSub/WyNativeInterface", "NativeInvoke",
                                                 engine::JavaBridge::kStringStringToString,
                                                 [this](const std::string& command, const std::string&) {
                                                     _commands.push_back(command);
                                                     return std::string("true");
                                                 });
    }

private:
    engine::RecordingAudioBackend* _audio = nullptr;
    std::vector<std::string> _commands;
    engine::Scene* _stage = nullptr;
};

// A sprite of a solid image; alpha per pixel from the function (x, y from the lower left).
template <class AlphaFn> engine::Sprite* solidSprite(int width, int height, AlphaFn alpha) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Texture rows run top first.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
            // Premultiplied white, so the drawn alpha equals the pixel's alpha.
            std::uint8_t a = alpha(x, y);
            p[0] = a;
            p[1] = a;
            p[2] = a;
            p[3] = a;
        }
    }
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(width, height, std::move(rgba), true);
    return engine::Sprite::createWithTexture(texture);
}

inline engine::Sprite* solidSprite(int width, int height) {
    return solidSprite(width, height, [](int, int) { return std::uint8_t(255); });
}

// A touch layer that records what reaches it.
class Probe : public WyLayer {
public:
    static Probe* create(int priority, bool swallow, bool claim = true) {
        auto* probe = new Probe();
        probe->init();
        probe->setTouchPriority(priority);
        probe->setIsSwallowTouch(swallow);
        probe->claim = claim;
        probe->setTouchEnabled(true);
        probe->autorelease();
        return probe;
    }
    bool touchBegan(engine::Touch* touch, engine::Event*) override {
        ++began;
        lastTouch = touch;
        order.push_back(this);
        return claim;
    }
    void touchMoved(engine::Touch*, engine::Event*) override { ++moved; }
    void touchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    void touchCancelled(engine::Touch*, engine::Event*) override { ++cancelled; }

    bool claim = true;
    int began = 0, moved = 0, ended = 0, cancelled = 0;
    engine::Touch* lastTouch = nullptr;
    static std::vector<Probe*> order;
};

inline std::vector<Probe*> Probe::order;

// Counts the clicks of a touchable (lives on the test's stack).
class ClickCounter : public engine::Ref {
public:
    void onClick(engine::Ref* sender) {
        ++clicks;
        lastSender = sender;
    }
    engine::SEL_CallFuncN selector() const { return engine::callfuncN_selector(&ClickCounter::onClick); }
    int clicks = 0;
    engine::Ref* lastSender = nullptr;
};

} // namespace kit_test
