/*
 * Builds scale, move and rotate actions for nodes, and plays a pickup effect with particles and
 * sound. The builders only describe motion; nothing moves until the caller runs the returned
 * action on a node. Their steps go to absolute values, so a repeat ends where the last one did and
 * does not drift.
 */
#include "kit/WyActions.h"

#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "kit/WySound.h"

using namespace engine;

// With s = 1.2 the node goes 1.2, 1.0, 1.2, 1.0 in 0.6 s and then rests, a 2.1 s cycle. It rests
// at 1.0 whatever scale it had before.
Action* createHeartBeatAnimationAction(float s) {
    return RepeatForever::create(
        Sequence::create({ScaleTo::create(0.1f, s), ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.1f, s),
                          ScaleTo::create(0.2f, 1.0f), DelayTime::create(1.5f)}));
}

// With s = 1.0 the peaks are 1.2 and then 1.1, so a deep swell alternates with a shallow one over
// 1.2 s.
Action* createBreathAnimationAction(float s) {
    return RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, s + 0.2f), ScaleTo::create(0.3f, s),
                          ScaleTo::create(0.3f, s + 0.1f), ScaleTo::create(0.3f, s)}));
}

Action* createUpDownAnimation(const Point& p, float d) {
    return RepeatForever::create(
        Sequence::create({MoveTo::create(0.3f, Point(p.x, p.y + d)), MoveTo::create(0.3f, p)}));
}

namespace {
// The callback step; an empty instant step when there is no callback, so the sequence keeps its shape.
FiniteTimeAction* callbackStep(Ref* target, SEL_CallFuncN callback) {
    if (target && callback) return CallFuncN::create(target, callback);
    return DelayTime::create(0.0f);
}
} // namespace

FiniteTimeAction* createShotAction(const Point& p, float d, Ref* target, SEL_CallFuncN callback) {
    return Sequence::create({MoveTo::create(0.05f, Point(p.x, p.y + d)), MoveTo::create(0.05f, p),
                             MoveTo::create(0.05f, Point(p.x, p.y - d)), MoveTo::create(0.05f, p),
                             callbackStep(target, callback)});
}

FiniteTimeAction* createThrowAction(float angle, Ref* target, SEL_CallFuncN callback) {
    return Sequence::create(
        {RotateTo::create(0.1f, angle), RotateTo::create(0.1f, 0.0f), callbackStep(target, callback)});
}

void showCollectEffect(Node* node) {
    if (!node) return;
    const Size& size = node->getContentSize();
    Point centre(size.width * 0.5f, size.height * 0.5f);
    for (const char* file : {"effect/qiandao_1.plist", "effect/qiandao_2.plist", "effect/qiandao_3.plist"}) {
        // An effect that cannot be created is skipped; the others and the sound still play.
        if (ParticleSystem* effect = ParticleSystem::create(file)) {
            effect->setPosition(centre);
            node->addChild(effect);
        }
    }
    WySound::getInstance()->playEffect("sound/collection.wav", false);
}
