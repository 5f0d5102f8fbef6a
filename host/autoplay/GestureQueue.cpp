/*
 * Turns a tap or a drag into single touch steps and hands one to the director per call of step().
 * Steps keep design points and are converted by convertToUI only when played. The rest after a
 * gesture counts down only while no step is queued.
 */
#include "host/autoplay/GestureQueue.h"

#include "engine/runtime/Director.h"

namespace host {

namespace {
// Frames to leave the game after a tap, and after a drag of a list (it glides on).
constexpr int kAfterTap = 15;
constexpr int kAfterDrag = 45;
constexpr int kDragMoves = 8;
} // namespace

void GestureQueue::tap(const engine::Point& at) {
    _steps.push_back(Step{Step::Began, at, 0});
    _steps.push_back(Step{Step::Ended, at, kAfterTap});
}

void GestureQueue::drag(const engine::Point& from, const engine::Point& to) {
    _steps.push_back(Step{Step::Began, from, 0});
    for (int i = 1; i <= kDragMoves; ++i) {
        // t runs from 1/8 to 1, so the last move already lands on the end point and lifting there
        // adds no jump.
        const float t = static_cast<float>(i) / kDragMoves;
        _steps.push_back(
            Step{Step::Moved, engine::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t), 0});
    }
    _steps.push_back(Step{Step::Ended, to, kAfterDrag});
}

bool GestureQueue::step() {
    if (_steps.empty()) {
        // A lone tap answers true for 17 calls: two steps, then 15 frames of rest.
        if (_rest <= 0) return false;
        --_rest;
        return true;
    }
    engine::Director* director = engine::Director::getInstance();
    const Step s = _steps.front();
    _steps.pop_front();
    const engine::Point view = director->convertToUI(s.at);
    switch (s.kind) {
    case Step::Began:
        director->queueTouchBegan(_finger, view);
        break;
    case Step::Moved:
        director->queueTouchMoved(_finger, view);
        break;
    case Step::Ended:
        director->queueTouchEnded(_finger, view);
        _rest = s.restAfter;
        break;
    }
    return true;
}

} // namespace host
