/*
 * Plays an animation's frames on a sprite by comparing progress with precomputed start times. Init
 * fixes the total duration and the start times, starting resets the frame and loop counters, and
 * update moves the counters forward as frames come due. The animation and any saved original frame
 * are retained here and released in the destructor.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    // A loop count of 0 plays once; update applies the same rule, and the two must agree.
    float loops = float(animation->getLoops() == 0 ? 1 : animation->getLoops());
    if (!ActionInterval::initWithDuration(animation->getDuration() * loops)) return false;
    assignRetained(_animation, animation);
    _splitTimes.clear();
    float total = animation->getTotalDelayUnits();
    float acc = 0.f;
    for (const Animation::Frame& f : animation->getFrames()) {
        // Stores the start before adding the frame's own delay: units 1, 1, 2 give 0, 0.25, 0.5.
        _splitTimes.push_back(total > 0.f ? acc / total : 0.f);
        acc += f.delayUnits;
    }
    return true;
}

Animate::~Animate() {
    safeRelease(_animation);
    safeRelease(_originalFrame);
}

Action* Animate::clone() const {
    return Animate::create(_animation);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops a frame kept from an earlier start, so restarting without a stop does not leak it.
    safeRelease(_originalFrame);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = sprite->getDisplayFrame();
        safeRetain(_originalFrame);
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = _animation->getLoops() == 0 ? 1 : _animation->getLoops();
    if (t < 1.f) {
        // With 2 loops, t = 0.6 becomes 1.2: loop 1, at 0.2 of its length. Entering a new loop
        // rewinds to the first frame.
        t *= float(loops);
        unsigned loop = unsigned(t);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        t = std::fmod(t, 1.f);
    } else {
        // The end shows the last frame.
        sprite->setDisplayFrame(frames.back().frame);
        _nextFrame = int(frames.size());
        return;
    }
    // Shows every frame that has come due, so after a long step the latest one stays visible.
    for (int i = _nextFrame; i < int(frames.size()); ++i) {
        if (_splitTimes[std::size_t(i)] <= t) {
            sprite->setDisplayFrame(frames[std::size_t(i)].frame);
            _nextFrame = i + 1;
        } else {
            break;
        }
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // Must come before the base stop, which clears _target.
    if (sprite && _originalFrame && _animation->getRestoreOriginalFrame())
        sprite->setDisplayFrame(_originalFrame);
    safeRelease(_originalFrame);
    ActionInterval::stop();
}

} // namespace engine
