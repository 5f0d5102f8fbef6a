/*
 * Poses one skeleton and works out where its bones end up. Each Bone and Slot points to its shared
 * setup data and holds this instance's own values. Callers change the local values and then run
 * updateWorldTransform, which combines each bone with its parent into a world matrix; resetting
 * the pose alone leaves the old matrices in place. Slots hold plain pointers to attachments owned
 * by the skins, looked up in the current skin first and the default skin second.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine {
namespace {

float cosDeg(float d) {
    return std::cos(degreesToRadians(d));
}
float sinDeg(float d) {
    return std::sin(degreesToRadians(d));
}

} // namespace

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

// The attachment is left alone here because finding it needs the skin;
// Skeleton::setSlotsToSetupPose does that part.
void Slot::setToSetupPose() {
    color = data->color;
}

Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    _data->retain();
    // Bones and slots point into the data's own vectors, so those must not be resized while a
    // skeleton uses them.
    _bones.resize(data->bones.size());
    for (std::size_t i = 0; i < _bones.size(); ++i)
        _bones[i].data = &data->bones[i];
    _slots.resize(data->slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i)
        _slots[i].data = &data->slots[i];
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() {
    _data->release();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : _bones)
        b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // Drawing order goes back to slot order, which undoes any reordering.
    _drawOrder.resize(_slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _drawOrder[i] = static_cast<int>(i);
        Slot& s = _slots[i];
        s.setToSetupPose();
        // The lookup goes through the current skin, so a reset does not change the chosen skin.
        s.attachment = s.data->attachmentName.empty()
                           ? nullptr
                           : getAttachment(static_cast<int>(i), s.data->attachmentName);
    }
}

void Skeleton::updateWorldTransform() {
    for (Bone& bone : _bones) {
        const BoneData& bd = *bone.data;
        // The x axis points along rotation plus shearX, the y axis 90 degrees further plus shearY;
        // (la, lc) and (lb, ld) are those axes times the scale. Rotation 90 without shear at scale
        // 1 gives (0, 1) and (-1, 0).
        float rx = bone.rotation + bone.shearX, ry = bone.rotation + 90.f + bone.shearY;
        float la = cosDeg(rx) * bone.scaleX, lb = cosDeg(ry) * bone.scaleY;
        float lc = sinDeg(rx) * bone.scaleX, ld = sinDeg(ry) * bone.scaleY;
        // A root takes the skeleton's position and scale where a child takes its parent's matrix;
        // Normal children then inherit both through it.
        if (bd.parent < 0) {
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            bone.worldX = bone.x * scaleX + x;
            bone.worldY = bone.y * scaleY + y;
            continue;
        }
        // A parent has a lower index than its child, so its matrix is already up to date here.
        const Bone& p = _bones[static_cast<std::size_t>(bd.parent)];
        float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
        // The position goes through the full parent matrix in every mode; the mode changes only
        // the axes.
        bone.worldX = pa * bone.x + pb * bone.y + p.worldX;
        bone.worldY = pc * bone.x + pd * bone.y + p.worldY;
        switch (bd.transformMode) {
        case TransformMode::Normal:
            bone.a = pa * la + pb * lc;
            bone.b = pa * lb + pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            break;
        case TransformMode::OnlyTranslation:
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            break;
        // Swaps the parent's y axis for one at a right angle to its x axis, using the absolute
        // determinant so that a mirror is dropped, then turns the bone back by the parent's angle
        // prx. At skeleton scale 1, an unrotated bone under a parent turned by 90 at scale 1 gets
        // a = 1, b = 0, c = 0, d = 1.
        case TransformMode::NoRotationOrReflection: {
            float s = pa * pa + pc * pc, prx;
            if (s > 0.0001f) {
                s = std::fabs(pa * pd - pb * pc) / s;
                pb = pc * s;
                pd = pa * s;
                prx = radiansToDegrees(std::atan2(pc, pa));
            } else {
                // The parent's x axis has shrunk to almost nothing and gives no usable angle, so
                // the y axis supplies it.
                pa = 0.f;
                pc = 0.f;
                prx = 90.f - radiansToDegrees(std::atan2(pd, pb));
            }
            float nrx = bone.rotation + bone.shearX - prx, nry = bone.rotation + bone.shearY - prx + 90.f;
            la = cosDeg(nrx) * bone.scaleX;
            lb = cosDeg(nry) * bone.scaleY;
            lc = sinDeg(nrx) * bone.scaleX;
            ld = sinDeg(nry) * bone.scaleY;
            bone.a = pa * la - pb * lc;
            bone.b = pa * lb - pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            float cs = cosDeg(bone.rotation), sn = sinDeg(bone.rotation);
            // The skeleton scale is divided out before the length is taken and multiplied in again
            // after the switch. A zero scale is replaced by 1 to avoid dividing by zero.
            float za = (pa * cs + pb * sn) / (scaleX != 0.f ? scaleX : 1.f);
            float zc = (pc * cs + pd * sn) / (scaleY != 0.f ? scaleY : 1.f);
            float s = std::sqrt(za * za + zc * zc);
            // Brings (za, zc) to length 1, which removes the parent's scale. A vector near zero is
            // not inverted and stays near zero.
            if (s > 0.00001f) s = 1.f / s;
            za *= s;
            zc *= s;
            s = std::sqrt(za * za + zc * zc);
            // NoScale keeps a mirror that comes from the bones by flipping the y axis. One caused
            // by the skeleton's scale does not count: with scaleX -1 and unmirrored bones, both
            // sides of the comparison are true and s keeps its sign.
            if (bd.transformMode == TransformMode::NoScale &&
                ((pa * pd - pb * pc < 0.f) != ((scaleX < 0.f) != (scaleY < 0.f))))
                s = -s;
            float r = kPi / 2.f + std::atan2(zc, za);
            float zb = std::cos(r) * s, zd = std::sin(r) * s;
            // The bone's rotation is already in (za, zc), so only shear and scale are left to
            // apply.
            la = cosDeg(bone.shearX) * bone.scaleX;
            lb = cosDeg(90.f + bone.shearY) * bone.scaleY;
            lc = sinDeg(bone.shearX) * bone.scaleX;
            ld = sinDeg(90.f + bone.shearY) * bone.scaleY;
            bone.a = za * la + zb * lc;
            bone.b = za * lb + zb * ld;
            bone.c = zc * la + zd * lc;
            bone.d = zc * lb + zd * ld;
            break;
        }
        }
        if (bd.transformMode == TransformMode::NoRotationOrReflection ||
            bd.transformMode == TransformMode::NoScale ||
            bd.transformMode == TransformMode::NoScaleOrReflection) {
            bone.a *= scaleX;
            bone.b *= scaleX;
            bone.c *= scaleY;
            bone.d *= scaleY;
        }
    }
}

bool Skeleton::setSkinByName(const std::string& name) {
    Skin* skin = _data->findSkin(name);
    if (!skin) return false;
    if (skin == _skin) return true;
    // A slot stores no key, so the key is found by comparing attachment pointers. A slot showing
    // (3, "head") takes the new skin's (3, "head"), or keeps what it shows when the new skin has
    // none.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        if (!s.attachment) continue;
        // Find the key the slot shows under the old skin (or default) and switch to the new one.
        for (const Skin* from : {_skin, _data->getDefaultSkin()}) {
            if (!from) continue;
            bool found = false;
            for (const auto& entry : from->getAttachments()) {
                if (entry.first.first == static_cast<int>(i) && entry.second.get() == s.attachment) {
                    if (RegionAttachment* next = skin->getAttachment(static_cast<int>(i), entry.first.second))
                        s.attachment = next;
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
    }
    // Set last, because the loop above still needs the old skin.
    _skin = skin;
    return true;
}

RegionAttachment* Skeleton::getAttachment(int slot, const std::string& key) const {
    if (_skin)
        if (RegionAttachment* a = _skin->getAttachment(slot, key)) return a;
    if (Skin* def = _data->getDefaultSkin()) return def->getAttachment(slot, key);
    return nullptr;
}

Bone* Skeleton::findBone(const std::string& name) {
    // The index found in the data is used as a position in _bones, so BoneData::index must equal
    // the bone's place in the data's vector.
    int i = _data->findBone(name);
    return i < 0 ? nullptr : &_bones[static_cast<std::size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = _data->findSlot(name);
    return i < 0 ? nullptr : &_slots[static_cast<std::size_t>(i)];
}

} // namespace engine
