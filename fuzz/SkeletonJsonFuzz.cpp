// Skeleton JSON from memory: parse, then pose and play every animation a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

// Reads the input as skeleton JSON against this fixed atlas, which offers one plain region and one
// that is rotated and trimmed (20 x 10 kept of 24 x 12). When data comes back, one skeleton and
// one state are shared by all its animations, so later ones start from what earlier ones left.
// Skins are switched last, on the already posed skeleton.
const char* kAtlas =
    "page.png\nsize: 64,64\nhead\n  xy: 0, 0\n  size: 16, 16\nbody\n  rotate: true\n  xy: 16, 0\n"
    "  size: 20, 10\n  orig: 24, 12\n  offset: 2, 1\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::setQuiet(true);
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Atlas* atlas = engine::Atlas::createWithText(kAtlas, "", "fuzz.atlas");
    engine::SkeletonData* skeletonData =
        engine::SkeletonJson::readSkeletonData(text, atlas, 1.f, "fuzz.json");
    if (skeletonData) {
        engine::Skeleton skeleton(skeletonData);
        engine::AnimationState state(skeletonData);
        state.setMix("a", "b", 0.1f);
        int track = 0;
        for (const auto& animation : skeletonData->animations) {
            // Tracks 0 to 2 are reused in turn: the first animation loops on track 0, and the
            // fourth replaces it there without looping.
            state.setAnimation(track % 3, animation.get(), track % 2 == 0);
            state.addAnimation(track % 3, animation.get(), false, 0.f);
            ++track;
            for (int frame = 0; frame < 4; ++frame) {
                state.update(0.37f);
                // The count returned here goes to the trigger call below, after the world
                // transforms, as in a node's frame.
                int n = engine::wy_spAnimationState_apply(&state, &skeleton);
                skeleton.updateWorldTransform();
                engine::wy_spAnimationState_eventTrigger(&state, n);
            }
        }
        for (const auto& skin : skeletonData->skins)
            skeleton.setSkinByName(skin->getName());
        skeleton.setToSetupPose();
    }
    // Skeleton and state have left scope by now, so neither outlives the data it was built on.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
