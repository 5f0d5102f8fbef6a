/*
 * Builds frame animations and keeps a table of them by name, both by explicit reference counting.
 * An animation holds one reference on each frame it was given until its destructor runs, and the
 * cache holds one on each animation until that is replaced, removed or the cache is destroyed. The
 * cache is created on first use, so asking for it after destroyInstance() starts an empty one.
 */
#include "engine/media/Animation.h"

#include "engine/media/TextureCache.h"

namespace engine {

namespace {
AnimationCache* g_animations = nullptr;
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f, 1.f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation::~Animation() {
    for (Frame& f : _frames)
        f.frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    frame->retain();
    _frames.push_back(Frame{frame, delayUnits});
    // Running sum behind getDuration(): frames of 1 and 2 units at 0.5 seconds per unit make 3 *
    // 0.5 = 1.5 seconds.
    _totalDelayUnits += delayUnits;
}

void Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return;
    addSpriteFrame(SpriteFrame::create(t, Rect(Point(), t->getContentSize())));
}

AnimationCache* AnimationCache::getInstance() {
    if (!g_animations) g_animations = new AnimationCache();
    return g_animations;
}

void AnimationCache::destroyInstance() {
    delete g_animations;
    g_animations = nullptr;
}

AnimationCache::~AnimationCache() {
    removeAllAnimations();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot delete it.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations[name] = animation;
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = _animations.find(name);
    // Borrowed: the cache keeps its reference, and a caller who holds the animation past its
    // removal must retain it.
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    it->second->release();
    _animations.erase(it);
}

void AnimationCache::removeAllAnimations() {
    for (auto& kv : _animations)
        kv.second->release();
    _animations.clear();
}

} // namespace engine
