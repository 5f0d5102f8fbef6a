/*
 * Fades opacity and tints colour by interpolating 8-bit channels. Each action stores its goal or
 * delta at init and reads the node's current value when started, then computes every update from
 * that start value, so rounding does not build up from frame to frame. Rounding and clamping
 * happen in one helper, after the interpolation in float.
 */
#include "engine/actions/FadeActions.h"

#include <cmath>

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Rounds and clamps a channel value to 0..255.
std::uint8_t channel(float v) {
    // Written as a negated test so that NaN also ends up as 0 and does not reach the conversion
    // below.
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    return static_cast<std::uint8_t>(std::lround(v));
}

std::uint8_t lerpChannel(std::uint8_t from, float to, float t) {
    // Takes the goal directly at the end, free of interpolation error. Before that, going from 200
    // to 100 at t = 0.25 gives 175.
    if (t >= 1.f) return channel(to);
    return channel(from + (to - from) * t);
}

} // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at whatever opacity the node has now: a fade to 255 on a node at 100 runs
    // from 100, not from 0.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    _target->setOpacity(lerpChannel(_fromOpacity, _toOpacity, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    return autoreleasedOrNull(action, action->initWithDuration(duration, 255));
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return autoreleasedOrNull(action, action->initWithDuration(duration, 0));
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    auto* action = new TintTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, Color3B(red, green, blue)));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start and not at creation, so a colour changed in between is respected.
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(lerpChannel(_from.r, _to.r, t), lerpChannel(_from.g, _to.g, t),
                              lerpChannel(_from.b, _to.b, t)));
}

TintBy* TintBy::create(float duration, short deltaRed, short deltaGreen, short deltaBlue) {
    auto* action = new TintBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, short deltaRed, short deltaGreen, short deltaBlue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The deltas are signed; negative ones darken the channel.
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read afresh on each start, so running the action again adds the delta on top of the colour
    // reached before.
    _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    // The goal is kept as a float and may lie outside 0..255; only the result is clamped. From 200
    // with a delta of 100, t = 0.5 gives 250, and from t = 0.55 on the channel stays at 255.
    _target->setColor(Color3B(lerpChannel(_from.r, float(_from.r) + _deltaR, t),
                              lerpChannel(_from.g, float(_from.g) + _deltaG, t),
                              lerpChannel(_from.b, float(_from.b) + _deltaB, t)));
}

} // namespace engine
