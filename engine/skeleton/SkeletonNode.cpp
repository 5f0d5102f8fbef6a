/*
 * Plays and draws a skeleton as a scene node. The node retains the shared SkeletonData and owns a
 * Skeleton, which holds the current pose, and an AnimationState, which changes it. Each update
 * advances the state, applies it to the skeleton and rebuilds the world transforms; draw and the
 * bounds then read that pose without changing it. Page textures are fetched on first use and kept
 * until the node is destroyed.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cfloat>

#include "engine/media/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace engine {
namespace {

// GL blend factor values.
constexpr std::uint32_t kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303, kOneMinusSrcColor = 0x0301,
                        kDstColor = 0x0306;

// Premultiplied textures already carry alpha in their colours, so for normal and additive slots
// the source factor becomes one; multiplying by alpha again would darken soft edges. Multiply and
// screen use the same factors either way.
BlendFunc blendFor(SlotBlend blend, bool pma) {
    switch (blend) {
    case SlotBlend::Additive:
        return {pma ? kOne : kSrcAlpha, kOne};
    case SlotBlend::Multiply:
        return {kDstColor, kOneMinusSrcAlpha};
    case SlotBlend::Screen:
        return {kOne, kOneMinusSrcColor};
    case SlotBlend::Normal:
        break;
    }
    return {pma ? kOne : kSrcAlpha, kOneMinusSrcAlpha};
}

// Rounds to the nearest step, so 0.5 gives 128. The negated test also sends NaN to 0, which a
// plain v <= 0 would let through to the cast.
std::uint8_t channel(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

} // namespace

SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) {
    if (!data) return nullptr;
    auto* node = new SkeletonNode();
    if (node->initWithData(data)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Goes past SkeletonDataCache, so each call reads the files again and the node gets data of its
// own.
SkeletonNode* SkeletonNode::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                           float scale) {
    return createWithData(readSkeletonWithAtlas(jsonFile, atlasFile, scale));
}

bool SkeletonNode::initWithData(SkeletonData* data) {
    if (!Node::init()) return false;
    _data = data;
    _data->retain();
    _skeleton = std::make_unique<Skeleton>(data);
    _state = std::make_unique<AnimationState>(data);
    std::size_t pages = data->getAtlas() ? data->getAtlas()->getPages().size() : 0;
    // One entry per atlas page, indexed by the page number of a region. Without an atlas both
    // lists stay empty and pageTexture answers null.
    _textures.assign(pages, nullptr);
    _textureTried.assign(pages, false);
    installStateListener();
    scheduleUpdate();
    return true;
}

SkeletonNode::~SkeletonNode() {
    // The state and skeleton refer to the data: let them go first.
    _state.reset();
    _skeleton.reset();
    for (Texture2D*& t : _textures)
        safeRelease(t);
    safeRelease(_data);
}

void SkeletonNode::installStateListener() {
    _state->setListener(
        [this](AnimationState*, int track, AnimationEventType type, const SkeletonEvent* e, int loops) {
            if (type == AnimationEventType::Event) {
                if (_eventListener && e) {
                    // The copy keeps the function alive while it runs, even if the listener
                    // replaces or clears itself through setEventListener.
                    auto l = _eventListener;
                    l(track, *e);
                }
            } else if (_completeListener) {
                auto l = _completeListener;
                l(track, loops);
            }
        });
}

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return _state->setAnimationByName(track, name, loop);
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state->addAnimationByName(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
    _state->clearTracks();
}

void SkeletonNode::setToSetupPose() {
    _skeleton->setToSetupPose();
    // Without this, the bones' world values would still show the old pose until the next update.
    _skeleton->updateWorldTransform();
}

bool SkeletonNode::setSkin(const std::string& name) {
    return _skeleton->setSkinByName(name);
}

void SkeletonNode::setEventListener(std::function<void(int, const SkeletonEvent&)> listener) {
    _eventListener = std::move(listener);
}

void SkeletonNode::setCompleteListener(std::function<void(int, int)> listener) {
    _completeListener = std::move(listener);
}

void SkeletonNode::update(float dt) {
    // A listener may remove this node from its parent; stay alive until the frame is done.
    retain();
    _state->update(dt * _timeScale);
    // The count from apply goes to the event trigger last, after the world transforms are rebuilt,
    // so a listener called from there sees this frame's finished pose.
    int count = wy_spAnimationState_apply(_state.get(), _skeleton.get());
    _skeleton->updateWorldTransform();
    wy_spAnimationState_eventTrigger(_state.get(), count);
    // This may destroy the node, so nothing after it may touch a member.
    release();
}

Texture2D* SkeletonNode::pageTexture(int page) {
    if (page < 0 || static_cast<std::size_t>(page) >= _textures.size()) return nullptr;
    std::size_t i = static_cast<std::size_t>(page);
    if (!_textureTried[i]) {
        // Set before loading, so a page whose image is missing is asked for once and not again on
        // every frame.
        _textureTried[i] = true;
        // The texture cache reports a missing image itself.
        Texture2D* t = TextureCache::getInstance()->addImage(_data->getAtlas()->getPages()[i].path);
        assignRetained(_textures[i], t);
    }
    return _textures[i];
}

void SkeletonNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    const Color3B& tint = getDisplayedColor();
    const float nodeAlpha = getDisplayedOpacity() / 255.f;
    static const std::uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    const Skeleton& sk = *_skeleton;
    for (int slotIndex : sk.getDrawOrder()) {
        const Slot& slot = sk.getSlots()[static_cast<std::size_t>(slotIndex)];
        const RegionAttachment* att = slot.attachment;
        if (!att || !att->region) continue;
        Texture2D* texture = pageTexture(att->region->page);
        if (!texture) continue;
        const Bone& bone = sk.getBones()[static_cast<std::size_t>(slot.data->bone)];
        float world[8];
        att->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY, world);
        // Alpha is the product of skeleton, slot, attachment and node; the colours follow the same
        // chain with the node's tint.
        float a = sk.color.a * slot.color.a * att->color.a * nodeAlpha;
        if (a <= 0.f) continue;
        float r = sk.color.r * slot.color.r * att->color.r * tint.r / 255.f;
        float g = sk.color.g * slot.color.g * att->color.g * tint.g / 255.f;
        float b = sk.color.b * slot.color.b * att->color.b * tint.b / 255.f;
        bool pma = texture->hasPremultipliedAlpha();
        // Done in float before rounding to bytes: full red at alpha 0.5 becomes 128 in both
        // channels, matching the source factor of one from blendFor.
        if (pma) {
            r *= a;
            g *= a;
            b *= a;
        }
        Color4B color(channel(r), channel(g), channel(b), channel(a));
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = nodeToWorld.apply(Point(world[2 * i], world[2 * i + 1]));
            v[i].color = color;
            v[i].u = att->uvs[2 * i];
            v[i].v = att->uvs[2 * i + 1];
        }
        renderer->addTriangles(texture, blendFor(slot.data->blend, pma), v, 4, kQuad, 6);
    }
}

// Measured in the node's own space from the last computed pose. Attachments without a region count
// here too, although draw skips them.
Rect SkeletonNode::getSkeletonBounds() const {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const Skeleton& sk = *_skeleton;
    for (int slotIndex : sk.getDrawOrder()) {
        const Slot& slot = sk.getSlots()[static_cast<std::size_t>(slotIndex)];
        if (!slot.attachment) continue;
        const Bone& bone = sk.getBones()[static_cast<std::size_t>(slot.data->bone)];
        float world[8];
        slot.attachment->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY,
                                              world);
        for (int i = 0; i < 4; ++i) {
            minX = std::min(minX, world[2 * i]);
            maxX = std::max(maxX, world[2 * i]);
            minY = std::min(minY, world[2 * i + 1]);
            maxY = std::max(maxY, world[2 * i + 1]);
        }
    }
    // The limits start crossed over, so they are still crossed when no slot had an attachment, and
    // the result is a default Rect.
    if (minX > maxX) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect SkeletonNode::getBoundingBox() const {
    Rect local = getSkeletonBounds();
    return getNodeToParentTransform().apply(local);
}

} // namespace engine
