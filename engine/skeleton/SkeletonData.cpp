/*
 * Provides the corner maths and name lookups for the data that skeletons share. updateOffset works
 * out an attachment's corners and texture coordinates ahead of time, and computeWorldVertices only
 * runs the stored corners through a bone matrix. updateOffset must therefore run again after a
 * change to the attachment's fields or region. Name lookups scan in order and answer the first
 * match.
 */
#include "engine/skeleton/SkeletonData.h"

#include <cmath>

#include "engine/base/Geometry.h"

namespace engine {

void RegionAttachment::updateOffset() {
    float w = width, h = height;
    float left = -w / 2.f, bottom = -h / 2.f, right = w / 2.f, top = h / 2.f;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // Trimmed pixels are cut off the untrimmed box in proportion.
        float ow = static_cast<float>(region->originalWidth), oh = static_cast<float>(region->originalHeight);
        // With width 100, an original width of 50, offsetX 10 and a trimmed width of 30, left
        // moves from -50 to -30 and right from 50 to 30.
        left += region->offsetX / ow * w;
        bottom += region->offsetY / oh * h;
        right -= (ow - region->offsetX - region->width) / ow * w;
        top -= (oh - region->offsetY - region->height) / oh * h;
    }
    // Scale comes first, then rotation about the centre, then the shift by x and y; another order
    // would skew or misplace the image.
    left *= scaleX;
    right *= scaleX;
    bottom *= scaleY;
    top *= scaleY;
    float r = degreesToRadians(rotation);
    float cs = std::cos(r), sn = std::sin(r);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        float px = corners[2 * i], py = corners[2 * i + 1];
        offset[2 * i] = px * cs - py * sn + x;
        offset[2 * i + 1] = px * sn + py * cs + y;
    }
    // Without a region the corners are still set, but uvs keep their previous values.
    if (!region) return;
    // The footprint's own corners in the same order (v grows downwards); a region stored
    // turned by k quarter turns counter-clockwise shows upright corner i at footprint corner i - k.
    const float stored[8] = {region->u,  region->v2, region->u,  region->v,
                             region->u2, region->v,  region->u2, region->v2};
    int k = region->degrees / 90;
    for (int i = 0; i < 4; ++i) {
        // Adding 4 keeps j in range when i - k is negative: at 90 degrees corner 0 gives -1, then
        // 3, so the lower-left corner takes the footprint's lower-right.
        int j = ((i - k) % 4 + 4) % 4;
        uvs[2 * i] = stored[2 * j];
        uvs[2 * i + 1] = stored[2 * j + 1];
    }
}

void RegionAttachment::computeWorldVertices(float a, float b, float c, float d, float worldX, float worldY,
                                            float out[8]) const {
    for (int i = 0; i < 4; ++i) {
        float px = offset[2 * i], py = offset[2 * i + 1];
        out[2 * i] = a * px + b * py + worldX;
        out[2 * i + 1] = c * px + d * py + worldY;
    }
}

void Skin::addAttachment(int slot, const std::string& key, std::unique_ptr<RegionAttachment> attachment) {
    // An attachment already stored under the same slot and key is destroyed, so no Slot may still
    // point to it.
    _attachments[{slot, key}] = std::move(attachment);
}

RegionAttachment* Skin::getAttachment(int slot, const std::string& key) const {
    auto it = _attachments.find(AttachmentKeyLess::View(slot, key));
    return it == _attachments.end() ? nullptr : it->second.get();
}

SkeletonData* SkeletonData::create() {
    auto* data = new SkeletonData();
    // Whoever keeps the data must retain it, as the Skeleton constructor does.
    data->autorelease();
    return data;
}

SkeletonData::~SkeletonData() {
    safeRelease(_atlas);
}

int SkeletonData::findBone(const std::string& name) const {
    for (const BoneData& b : bones)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (const SlotData& s : slots)
        if (s.name == name) return s.index;
    return -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : skins)
        if (s->getName() == name) return s.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    // The answer points into the events vector, so adding events later can invalidate it.
    for (const EventData& e : events)
        if (e.name == name) return &e;
    return nullptr;
}

SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a->getName() == name) return a.get();
    return nullptr;
}

} // namespace engine
