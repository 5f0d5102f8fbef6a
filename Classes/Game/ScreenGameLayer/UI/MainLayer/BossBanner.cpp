/*
 * Builds the boss ribbon as one sprite whose action sequence ends by removing it, so the caller
 * only has to place it.
 */
#include "Game/ScreenGameLayer/UI/MainLayer/BossBanner.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace {
// After the stage panel's 1 s slide, long enough to be read.
constexpr float kPop = 0.35f;
constexpr float kStay = 2.2f;
constexpr float kFade = 0.5f;
} // namespace

engine::Node* makeBossBanner() {
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("bossBanner.png");
    if (!banner) return nullptr;
    banner->setScale(0.f);
    // Starts from scale 0 and lives 0.35 + 2.2 + 0.5 = 3.05 s.
    banner->runAction(engine::Sequence::create(
        {engine::EaseBackOut::create(engine::ScaleTo::create(kPop, 1.f)), engine::DelayTime::create(kStay),
         engine::FadeOut::create(kFade), engine::RemoveSelf::create()}));
    return banner;
}
