/*
 * Wraps one skeleton node in a scene node. Initialisation takes the skeleton data from the shared
 * cache or from files, builds the skeleton, sets its skin and adds it as a child; the playing,
 * skin and colour calls then pass straight to it. Notifications come back through lambdas that
 * capture the model, and private handlers hand them to the stored target and method. The methods
 * use the skeleton unchecked, so the model must have initialised successfully first.
 */
#include "SpineModel.h"

#include "engine/actions/Actions.h"
#include "engine/skeleton/SkeletonDataCache.h"

using engine::SkeletonData;
using engine::SkeletonDataCache;
using engine::SkeletonNode;

// Autoreleased only once initialisation succeeds; a failed model has no other holder and is
// deleted here, which the destructor allows for by testing the skeleton.
SpineModel* SpineModel::createWithFileName(const std::string& baseName, const std::string& skinName,
                                           bool cached) {
    auto* model = new SpineModel();
    if (model->initWithFileName(baseName, skinName, cached)) {
        model->autorelease();
        return model;
    }
    delete model;
    return nullptr;
}

SpineModel::~SpineModel() {
    // The skeleton is our child; its handlers point at us, so drop them before it can outlive us.
    if (_skeleton) {
        _skeleton->setEventListener(nullptr);
        _skeleton->setCompleteListener(nullptr);
        _skeleton->release();
    }
}

bool SpineModel::initWithFileName(const std::string& baseName, const std::string& skinName, bool cached) {
    if (!Node::init()) return false;
    _baseScale = 1.f;
    _spineScale = 1.f;
    SkeletonData* data = nullptr;
    if (cached) {
        SkeletonDataCache* cache = SkeletonDataCache::getInstance();
        // The base name alone is the key: the skin is set per skeleton node below, so models in
        // different skins ask for the same entry.
        data = cache->getSkeletonData(baseName);
        // Names the preload missed are read into the cache on first use.
        if (!data) data = cache->addSkeletonData(baseName, 1.f);
    } else {
        data = engine::readSkeletonWithAtlas(baseName + ".json", baseName + ".atlas", _spineScale);
    }
    // An unreadable skeleton (already reported) shows nothing rather than leaving callers a null.
    if (!data) data = SkeletonData::create();
    _skeleton = SkeletonNode::createWithData(data);
    if (!_skeleton) return false;
    // Holds the skeleton apart from the child list, until the destructor's matching release.
    _skeleton->retain();
    _skeleton->setSkin(skinName);
    _skeleton->update(0.f);
    addChild(_skeleton);
    return true;
}

// Tracks are cleared before the setup pose so that no running animation poses the skeleton again;
// the zero-second update comes last to work the new state through without advancing time.
void SpineModel::resetForReuse(const std::string& skinName) {
    setPosition(0.f, 0.f);
    setRotation(0.f);
    setScale(1.f);
    setVisible(true);
    setTag(kInvalidTag);
    setUserData(nullptr);
    _skeleton->clearTracks();
    _skeleton->setToSetupPose();
    _skeleton->setSkin(skinName);
    _skeleton->setTimeScale(1.f);
    // A blink cut off by the clean-up can leave the skeleton hidden although the model itself is
    // shown.
    _skeleton->setVisible(true);
    _skeleton->scheduleUpdate();
    _skeleton->update(0.f);
}

void SpineModel::playAnimation(int track, const std::string& name, bool loop) {
    _skeleton->setAnimation(track, name, loop);
}

void SpineModel::addAnimation(int track, const std::string& name, bool loop) {
    _skeleton->addAnimation(track, name, loop, 0.f);
}

void SpineModel::clearTracks() {
    _skeleton->clearTracks();
}

void SpineModel::setToSetupPose() {
    _skeleton->setToSetupPose();
}

void SpineModel::setSkin(const std::string& skinName) {
    _skeleton->setSkin(skinName);
}

void SpineModel::setColor(const engine::Color3B& color) {
    _skeleton->setColor(color);
}

// Read from the data, so the animation need not be playing. The speed scale is not applied: a 2 s
// animation still answers 2 at speed 2.
float SpineModel::getTimeWithAnimationName(const std::string& name) const {
    const engine::SkeletonAnimation* a = _skeleton->getSkeleton()->getData()->findAnimation(name);
    return a ? a->getDuration() : 0.f;
}

void SpineModel::setSpeedScale(float scale) {
    _skeleton->setTimeScale(scale);
}

void SpineModel::setSpineScale(float factor) {
    _spineScale = _baseScale * factor;
}

void SpineModel::setInvincibility(bool on) {
    if (on) {
        _skeleton->runAction(engine::RepeatForever::create(engine::Blink::create(10.f, 2)));
    } else {
        // Stops every action on the skeleton, not just the blink. Showing it must follow, as a
        // blink may stop in its hidden phase.
        _skeleton->stopAllActions();
        _skeleton->setVisible(true);
    }
}

engine::Rect SpineModel::getBoundingBox() const {
    return _skeleton->getBoundingBox();
}

engine::Point SpineModel::getWorldLeftDownPonit(const std::string& slotName) const {
    engine::Skeleton* sk = _skeleton->getSkeleton();
    const engine::Slot* slot = sk->findSlot(slotName);
    if (!slot || !slot->attachment) return engine::Point(0.f, 0.f);
    const engine::Bone& bone = sk->getBones()[static_cast<std::size_t>(slot->data->bone)];
    float corners[8];
    // Writes four x, y pairs in the skeleton's space; only the first pair is used.
    slot->attachment->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY, corners);
    return _skeleton->convertToWorldSpace(engine::Point(corners[0], corners[1]));
}

void SpineModel::setEventListener(engine::Ref* target, SEL_SpineEvent method) {
    _eventTarget = target;
    _eventMethod = method;
    _skeleton->setEventListener([this](int, const engine::SkeletonEvent& e) { onSkeletonEvent(e); });
}

void SpineModel::onSkeletonEvent(const engine::SkeletonEvent& e) {
    if (_eventTarget && _eventMethod)
        (_eventTarget->*_eventMethod)(this, e.name(), e.intValue, e.floatValue, e.stringValue);
}

void SpineModel::setCompleteListener(engine::Ref* target, SEL_SpineComplete method) {
    _completeTarget = target;
    _completeMethod = method;
    _skeleton->setCompleteListener([this](int track, int) { onSkeletonComplete(track); });
}

void SpineModel::onSkeletonComplete(int track) {
    // Only the track number arrives, so the name comes from the track's current entry; with no
    // entry, animation or receiver the notice is dropped.
    engine::TrackEntry* entry = _skeleton->getCurrent(track);
    if (!entry || !entry->animation || !_completeTarget || !_completeMethod) return;
    // The animation's own name: the data outlives the entry, which the receiver may replace.
    const std::string& name = entry->animation->getName();
    (_completeTarget->*_completeMethod)(this, name);
}

void SpineModel::removeCompleteListener() {
    _completeTarget = nullptr;
    _completeMethod = nullptr;
    _skeleton->setCompleteListener(nullptr);
}
