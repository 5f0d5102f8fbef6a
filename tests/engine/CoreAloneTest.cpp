// The engine's core, linked whole and alone (no SDL, no GL ES): a scene drawn with the null backend
// from a shipped picture, an action stepped over frames, and sound recorded because no host named a
// sound device.
#include <gtest/gtest.h>

#include "engine/actions/MoveActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

TEST(CoreAlone, DrawsAFrameWithTheNullBackend) {
    engine::FileUtils::getInstance()->setSearchPaths({SWINGSHOT_ASSETS_DIR});
    engine::Director* director = engine::Director::getInstance();
    engine::NullBackend nothing;
    director->setRenderBackend(&nothing);
    director->setDesignResolutionSize(1242.f, 2208.f);
    director->setFrameSize(207, 368);
    director->setAnimationInterval(1.0 / 60.0);

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* logo = engine::Sprite::create("logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(logo->getContentSize().width, 0.f) << "the picture decoded";
    scene->addChild(logo);
    logo->runAction(engine::MoveBy::create(0.5f, engine::Point(60.f, 0.f)));
    director->runWithScene(scene);
    for (int frame = 0; frame < 40; ++frame)
        director->mainLoop();
    EXPECT_FLOAT_EQ(logo->getPosition().x, 60.f);
    EXPECT_GT(director->getTotalFrames(), 0u);

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playEffect("sound/buttonClick.wav");
    ASSERT_NE(audio->getRecordingBackend(), nullptr);
    EXPECT_EQ(audio->getRecordingBackend()->count("playEffect", "sound/buttonClick.wav"), 1u);
    director->setRenderBackend(nullptr);
}
