#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

// How a bone takes its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

enum class SlotBlend { Normal, Additive, Multiply, Screen };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1; // index of the parent, always lower than index; -1 for a root
    float length = 0.f;
    float x = 0.f, y = 0.f, rotation = 0.f; // rotation in degrees, counter-clockwise
    float scaleX = 1.f, scaleY = 1.f, shearX = 0.f, shearY = 0.f;
    TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachmentName; // empty: none in the setup pose
    SlotBlend blend = SlotBlend::Normal;
};

// The only attachment kind we draw: an image from the atlas on a bone.
struct RegionAttachment {
    std::string name;
    std::string path;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f; // untrimmed size in skeleton units
    Color4F color;
    const AtlasRegion* region = nullptr; // null when the atlas lacks it (then it draws nothing)
    // Corners in the bone's frame: lower-left, upper-left, upper-right, lower-right (x, y pairs).
    float offset[8] = {};
    // Texture coordinates in the same corner order.
    float uvs[8] = {};

    // Computes offset and uvs from the fields and the region.
    void updateOffset();
    // The four corners in skeleton coordinates through a bone's world matrix.
    void computeWorldVertices(float a, float b, float c, float d, float worldX, float worldY,
                              float out[8]) const;
};

// Orders (slot index, key) pairs as std::pair does; also finds by a key view, so that looking
// an attachment up builds no string.
struct AttachmentKeyLess {
    using is_transparent = void;
    using Key = std::pair<int, std::string>;
    using View = std::pair<int, std::string_view>;
    static View view(const Key& k) { return {k.first, std::string_view(k.second)}; }
    static const View& view(const View& k) { return k; }
    template <class A, class B> bool operator()(const A& a, const B& b) const { return view(a) < view(b); }
};

// Attachments by (slot index, key).
class Skin {
public:
    explicit Skin(const std::string& name) : _name(name) {}
    const std::string& getName() const { return _name; }
    void addAttachment(int slot, const std::string& key, std::unique_ptr<RegionAttachment> attachment);
    // The attachment, or null. Valid while the skeleton data lives.
    RegionAttachment* getAttachment(int slot, const std::string& key) const;
    // Every attachment of the skin: (slot, key) -> attachment.
    using Attachments =
        std::map<std::pair<int, std::string>, std::unique_ptr<RegionAttachment>, AttachmentKeyLess>;
    const Attachments& getAttachments() const { return _attachments; }

private:
    std::string _name;
    Attachments _attachments;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

// Everything read from one skeleton file; shared by every skeleton built from it. Keeps the
// atlas it was read with alive.
class SkeletonData : public Ref {
public:
    static SkeletonData* create();
    ~SkeletonData() override;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<SkeletonAnimation>> animations;
    float width = 0.f, height = 0.f, x = 0.f, y = 0.f;
    std::string version;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    Skin* getDefaultSkin() const { return findSkin("default"); }
    const EventData* findEvent(const std::string& name) const;
    SkeletonAnimation* findAnimation(const std::string& name) const;

    void setAtlas(Atlas* atlas) { assignRetained(_atlas, atlas); }
    Atlas* getAtlas() const { return _atlas; }

private:
    SkeletonData() = default;
    Atlas* _atlas = nullptr;
};

} // namespace engine
