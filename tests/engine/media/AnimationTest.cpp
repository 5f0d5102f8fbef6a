/*
 * Steps Animate actions by hand and checks which sprite frame is showing after each step. The
 * sprite starts on a frame that is not part of the animation, so both a change of frame and a
 * later restore are visible.
 */
#include "engine/actions/Animate.h"

#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// Three 4 x 4 cut-outs of one 8 x 8 texture. texture is declared first because the initialisers of
// f use it.
struct Frames {
    Texture2D* texture = media_fixtures::texture(media_fixtures::quadrants(8));
    SpriteFrame* f[3] = {SpriteFrame::create(texture, Rect(0, 0, 4, 4)),
                         SpriteFrame::create(texture, Rect(4, 0, 4, 4)),
                         SpriteFrame::create(texture, Rect(0, 4, 4, 4))};
};
} // namespace

TEST(Animate, ShowsEachFrameForItsShareAndLoops) {
    Frames fr;
    Animation* anim = Animation::create();
    anim->addSpriteFrame(fr.f[0], 1);
    anim->addSpriteFrame(fr.f[1], 2); // twice as long
    // One loop lasts (1 + 2) units x 0.1 = 0.3 s, so two loops last 0.6 s.
    anim->setDelayPerUnit(0.1f);
    anim->setLoops(2);
    Sprite* s = Sprite::createWithSpriteFrame(fr.f[2]);
    Animate* a = Animate::create(anim);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.6f);
    a->retain();
    a->startWithTarget(s);
    // Elapsed time runs 0, 0.05, 0.11, 0.26, 0.31, 0.41, 0.61. Frame 0 covers the first 0.1 s of a
    // loop, so 0.31 is 0.01 into the second loop and shows it again, while 0.61 is past the end
    // and stays on the last frame.
    struct Step {
        float dt;
        int frame;
    } steps[] = {{0.f, 0}, {0.05f, 0}, {0.06f, 1}, {0.15f, 1}, {0.05f, 0}, {0.1f, 1}, {0.2f, 1}};
    for (const Step& st : steps) {
        a->step(st.dt);
        EXPECT_TRUE(s->isFrameDisplayed(fr.f[st.frame])) << "elapsed " << a->getElapsed();
    }
    EXPECT_TRUE(a->isDone());
    a->stop();
    EXPECT_TRUE(s->isFrameDisplayed(fr.f[1])) << "no restore asked";
    a->release();
    AutoreleasePool::getInstance()->clear();
}

TEST(Animate, RestoresTheOriginalFrameWhenAsked) {
    Frames fr;
    Animation* anim = Animation::createWithSpriteFrames({fr.f[0], nullptr, fr.f[1]}, 0.1f);
    EXPECT_EQ(anim->getFrames().size(), 2u) << "null frames are skipped";
    anim->setRestoreOriginalFrame(true);
    Sprite* s = Sprite::createWithSpriteFrame(fr.f[2]);
    Animate* a = Animate::create(anim);
    a->retain();
    a->startWithTarget(s);
    a->step(0.f);
    // With the null entry dropped, f[1] is the second frame and covers 0.1 to 0.2 s, so 0.15 lands
    // on it.
    a->step(0.15f);
    EXPECT_TRUE(s->isFrameDisplayed(fr.f[1]));
    a->stop();
    EXPECT_TRUE(s->isFrameDisplayed(fr.f[2]));
    a->release();
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    AutoreleasePool::getInstance()->clear();
}
