#pragma once

namespace engine {
namespace easing {

// Time curves for the easing actions: each maps the inner action's progress t in 0..1 to the
// eased progress. Every curve answers exactly 0 at t = 0 and exactly 1 at t = 1, so an eased
// action still ends exactly on its end value; curves that overshoot (back, elastic) may leave
// 0..1 in between.

// t^rate: slow start.
float easeIn(float t, float rate);
// t^(1/rate): slow end.
float easeOut(float t, float rate);
// easeIn for the first half, mirrored for the second.
float easeInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);

// Pulls back below 0 before heading to 1 (overshoot 1.70158).
float backIn(float t);
// Overshoots past 1 and settles back.
float backOut(float t);

// Springs past 1 and decays onto it; period in units of t (the usual 0.3).
float elasticOut(float t, float period);

// Four decaying bounces up to 1 (the classic piecewise parabola).
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);

} // namespace easing
} // namespace engine
