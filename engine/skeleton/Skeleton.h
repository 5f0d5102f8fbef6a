#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// A bone's pose: local values set by animations, world matrix set by updateWorldTransform.
struct Bone {
    const BoneData* data = nullptr;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, shearX = 0.f, shearY = 0.f;
    // World (skeleton space) matrix: x' = a x + b y + worldX, y' = c x + d y + worldY.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, worldX = 0.f, worldY = 0.f;

    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    Color4F color;
    RegionAttachment* attachment = nullptr; // null: nothing shown

    void setToSetupPose();
};

// One posable instance of a skeleton's data; the data must outlive it (it retains it).
class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data; }
    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    // Slot indices in drawing order.
    std::vector<int>& getDrawOrder() { return _drawOrder; }
    const std::vector<int>& getDrawOrder() const { return _drawOrder; }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Computes every bone's world matrix from its local values, parents first.
    void updateWorldTransform();

    // Switches skin: slots showing the old skin's attachment (or the setup one when there was
    // no skin) take the new skin's attachment of the same key. False (unchanged) when unknown.
    bool setSkinByName(const std::string& name);
    Skin* getSkin() const { return _skin; }
    // The attachment of a slot by key: the current skin first, then "default". Null if none.
    RegionAttachment* getAttachment(int slot, const std::string& key) const;

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    // Root position and flip-free scale of the whole skeleton.
    float x = 0.f, y = 0.f, scaleX = 1.f, scaleY = 1.f;
    Color4F color;

private:
    SkeletonData* _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
    Skin* _skin = nullptr;
};

} // namespace engine
