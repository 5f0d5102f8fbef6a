/*
 * Turns skeleton JSON text into a SkeletonData through a Reader that lives for one text. The file
 * entry point loads the text, the text entry point parses it, and Reader::read walks the sections
 * in dependency order: bones, slots, skins, events, animations. Bones, slots and events record
 * their names in maps to indices, which later sections use to resolve references. Faulty items are
 * dropped or given defaults and reported, so the caller still gets data; null comes back when the
 * text, the JSON or its root is unusable.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Far beyond any real skeleton, small enough that poses stay finite in float.
constexpr double kMaxMagnitude = 1e6;
// Key times past ten minutes are nothing a game shows: such a key is read at ten minutes, so no
// animation of a file lasts longer than that.
constexpr float kMaxSeconds = 600.f;

class Reader {
public:
    Reader(const std::string& logName, Atlas* atlas, float scale)
        : _log(logName), _atlas(atlas), _scale(scale) {}

    SkeletonData* read(const Json::Value& root);

private:
    // Each kind of fault once per file, and only a few lines for a file full of them.
    void report(const std::string& what) {
        // The set refuses a repeated message, so one fault on 500 keys prints one line. With
        // kMaxReports 8, the first eight different messages are printed, the ninth brings the size
        // to 9 and prints the closing line instead, and later calls stop at the size test.
        if (_reported.size() > kMaxReports || !_reported.insert(what).second) return;
        if (_reported.size() > kMaxReports)
            log::warn("skeleton", "%s: more faults not listed", _log.c_str());
        else
            log::warn("skeleton", "%s: %s", _log.c_str(), what.c_str());
    }
    static constexpr std::size_t kMaxReports = 8;
    static const Json::Value& get(const Json::Value& v, const char* key) {
        // One shared null stands for a missing key or a non-object parent, so the returned
        // reference stays valid. A key written as JSON null looks the same as an absent one.
        static const Json::Value null;
        if (!v.isObject()) return null;
        const Json::Value* found = v.find(key, key + std::char_traits<char>::length(key));
        return found ? *found : null;
    }
    // An absent key gives def silently and a wrong type gives it with a report. A finite number
    // that is too large is clamped rather than dropped: 5e6 becomes 1e6.
    float num(const Json::Value& v, const char* key, float def) {
        const Json::Value& n = get(v, key);
        if (n.isNull()) return def;
        if (!n.isNumeric()) {
            report(std::string("\"") + key + "\" is not a number");
            return def;
        }
        double d = n.asDouble();
        if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) {
            report(std::string("\"") + key + "\" is out of range");
            return std::isfinite(d) ? static_cast<float>(std::clamp(d, -kMaxMagnitude, kMaxMagnitude)) : def;
        }
        return static_cast<float>(d);
    }
    int integer(const Json::Value& v, const char* key, int def) {
        const Json::Value& n = get(v, key);
        if (n.isNull()) return def;
        if (n.isInt()) return n.asInt();
        if (n.isNumeric()) {
            double d = n.asDouble();
            // A fraction is cut toward zero, 2.9 to 2. The range is tested first because
            // converting a double outside int's range is undefined; such a value falls through to
            // the report and def.
            if (std::isfinite(d) && std::fabs(d) < 2147483647.0) return static_cast<int>(d);
        }
        report(std::string("\"") + key + "\" is not an integer");
        return def;
    }
    std::string str(const Json::Value& v, const char* key, const std::string& def) {
        const Json::Value& s = get(v, key);
        return s.isString() ? s.asString() : def;
    }
    float time(const Json::Value& v) {
        // Negative times become 0, so with the cap below a key time lies between 0 and 600.
        const float t = std::max(0.f, num(v, "time", 0.f));
        if (t <= kMaxSeconds) return t;
        report("a key time is past 600 s");
        return kMaxSeconds;
    }
    Color4F color(const Json::Value& v, const char* key, const Color4F& def);
    Curve curve(const Json::Value& key);

    void readBones(SkeletonData& d, const Json::Value& bones);
    void readSlots(SkeletonData& d, const Json::Value& slots);
    void readSkins(SkeletonData& d, const Json::Value& skins);
    void readSkin(SkeletonData& d, const std::string& name, const Json::Value& slots);
    void readEvents(SkeletonData& d, const Json::Value& events);
    void readAnimation(SkeletonData& d, const std::string& name, const Json::Value& anim);
    void readDrawOrder(SkeletonData& d, SkeletonAnimation& a, const Json::Value& keys);

    // Name look-ups by hash: a hostile file with many names must not turn quadratic.
    static int lookup(const std::unordered_map<std::string, int>& names, const std::string& name) {
        auto it = names.find(name);
        return it == names.end() ? -1 : it->second;
    }
    int bone(const std::string& name) const { return lookup(_bones, name); }
    int slot(const std::string& name) const { return lookup(_slots, name); }

    std::string _log;
    Atlas* _atlas;
    float _scale;
    std::set<std::string> _reported;
    // Indices into the data's bones, slots and events. Names are entered just for accepted items,
    // so a hit is a valid index.
    std::unordered_map<std::string, int> _bones, _slots, _events;
    std::set<std::string> _skins;
    // Draw-order keys store a whole slot list each; this bounds what one file can ask for.
    std::size_t _drawOrderBudget = std::size_t(1) << 22;
};

// Reads six or eight hex digits, in either letter case. Six leave the fourth component at 1:
// "ff8000" gives 1, 128/255, 0 and alpha 1. Any other length, a non-string or a bad digit gives
// the whole default, not a half-read colour.
Color4F Reader::color(const Json::Value& v, const char* key, const Color4F& def) {
    const Json::Value& c = get(v, key);
    if (c.isNull()) return def;
    std::string s = c.isString() ? c.asString() : std::string();
    if (s.size() != 8 && s.size() != 6) {
        report("bad colour");
        return def;
    }
    float comp[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = s[2 * i + static_cast<std::size_t>(k)];
            int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                report("bad colour");
                return def;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        comp[i] = value / 255.f;
    }
    return Color4F(comp[0], comp[1], comp[2], comp[3]);
}

// Accepts the word "stepped", a number with c2 to c4 beside it, or a list. An absent value and any
// other word keep the default Curve silently; other shapes keep it with a report.
Curve Reader::curve(const Json::Value& key) {
    Curve c;
    const Json::Value& v = get(key, "curve");
    if (v.isNull()) return c;
    if (v.isString()) {
        if (v.asString() == "stepped") c.type = Curve::Stepped;
        return c;
    }
    if (v.isNumeric()) {
        c.type = Curve::Bezier;
        // The control values sit beside each other in the key itself, with 0, 1 and 1 for a
        // missing c2, c3 and c4: curve 0.25 with c3 0.75 gives (0.25, 0) and (0.75, 1).
        c.cx1 = num(key, "curve", 0.f);
        c.cy1 = num(key, "c2", 0.f);
        c.cx2 = num(key, "c3", 1.f);
        c.cy2 = num(key, "c4", 1.f);
        return c;
    }
    if (v.isArray() && v.size() >= 4) {
        // Elements past the fourth are ignored. One that is not a number counts as 0, and large
        // values are clamped as in num, but without a report.
        float p[4];
        for (Json::ArrayIndex i = 0; i < 4; ++i) {
            double d = v[i].isNumeric() ? v[i].asDouble() : 0.0;
            p[i] = std::isfinite(d) ? static_cast<float>(std::clamp(d, -kMaxMagnitude, kMaxMagnitude)) : 0.f;
        }
        c.type = Curve::Bezier;
        c.cx1 = p[0];
        c.cy1 = p[1];
        c.cx2 = p[2];
        c.cy2 = p[3];
        return c;
    }
    report("bad curve");
    return c;
}

// Fills d.bones in file order and registers each accepted bone at once, so a parent is found only
// if it came earlier. This keeps the parent index lower than the child's, as BoneData promises.
void Reader::readBones(SkeletonData& d, const Json::Value& bones) {
    if (!bones.isArray()) {
        if (!bones.isNull()) report("\"bones\" is not a list");
        return;
    }
    for (const Json::Value& b : bones) {
        std::string name = str(b, "name", "");
        if (name.empty()) {
            report("a bone without a name");
            continue;
        }
        if (bone(name) >= 0) {
            report("bone " + name + " defined twice");
            continue;
        }
        BoneData bd;
        // Taken from the vector's size, not the place in the file, so skipped bones leave no gap:
        // if the second of three is dropped, the third gets index 1.
        bd.index = static_cast<int>(d.bones.size());
        bd.name = name;
        const Json::Value& parent = get(b, "parent");
        if (!parent.isNull()) {
            // Parents come first, so an unknown parent (a cycle or a typo) drops the bone.
            bd.parent = parent.isString() ? bone(parent.asString()) : -1;
            if (bd.parent < 0) {
                report("bone " + name + " has an unknown parent");
                // The dropped bone is not registered, so its own children fail the same test and
                // the whole branch goes.
                continue;
            }
        }
        bd.length = num(b, "length", 0.f) * _scale;
        bd.x = num(b, "x", 0.f) * _scale;
        bd.y = num(b, "y", 0.f) * _scale;
        bd.rotation = num(b, "rotation", 0.f);
        bd.scaleX = num(b, "scaleX", 1.f);
        bd.scaleY = num(b, "scaleY", 1.f);
        bd.shearX = num(b, "shearX", 0.f);
        bd.shearY = num(b, "shearY", 0.f);
        std::string mode = str(b, "transform", "normal");
        if (mode == "onlyTranslation")
            bd.transformMode = TransformMode::OnlyTranslation;
        else if (mode == "noRotationOrReflection")
            bd.transformMode = TransformMode::NoRotationOrReflection;
        else if (mode == "noScale")
            bd.transformMode = TransformMode::NoScale;
        else if (mode == "noScaleOrReflection")
            bd.transformMode = TransformMode::NoScaleOrReflection;
        else if (mode != "normal")
            report("unknown bone transform " + mode);
        // The older flags for the same thing.
        if (get(b, "inheritRotation").isBool() && !get(b, "inheritRotation").asBool())
            bd.transformMode = TransformMode::NoRotationOrReflection;
        // Tested last, so a false here overrides both the "transform" name and inheritRotation.
        if (get(b, "inheritScale").isBool() && !get(b, "inheritScale").asBool())
            bd.transformMode = TransformMode::NoScale;
        _bones[name] = bd.index;
        d.bones.push_back(bd);
    }
}

void Reader::readSlots(SkeletonData& d, const Json::Value& slots) {
    if (!slots.isArray()) {
        if (!slots.isNull()) report("\"slots\" is not a list");
        return;
    }
    for (const Json::Value& s : slots) {
        std::string name = str(s, "name", "");
        // A missing bone name reads as "", which is never registered, so it fails like an unknown
        // bone.
        int boneIndex = bone(str(s, "bone", ""));
        if (name.empty() || boneIndex < 0 || slot(name) >= 0) {
            report("slot " + name + " has no name, an unknown bone or a second definition");
            continue;
        }
        SlotData sd;
        sd.index = static_cast<int>(d.slots.size());
        sd.name = name;
        sd.bone = boneIndex;
        sd.color = color(s, "color", Color4F());
        // Kept as a key and not resolved, since the skins holding the attachments are read after
        // the slots.
        sd.attachmentName = str(s, "attachment", "");
        std::string blend = str(s, "blend", "normal");
        if (blend == "additive")
            sd.blend = SlotBlend::Additive;
        else if (blend == "multiply")
            sd.blend = SlotBlend::Multiply;
        else if (blend == "screen")
            sd.blend = SlotBlend::Screen;
        _slots[name] = sd.index;
        d.slots.push_back(sd);
    }
}

// Two layouts are accepted: a list of objects with "name" and "attachments", and an object mapping
// each skin name to its slots. Both hand readSkin the same kind of slot object.
void Reader::readSkins(SkeletonData& d, const Json::Value& skins) {
    if (skins.isArray()) {
        for (const Json::Value& s : skins)
            readSkin(d, str(s, "name", ""), get(s, "attachments"));
    } else if (skins.isObject()) {
        for (const std::string& name : skins.getMemberNames())
            readSkin(d, name, skins[name]);
    } else if (!skins.isNull()) {
        report("\"skins\" is neither a list nor an object");
    }
}

// Builds one skin from slot name, then key, to attachment. The name is claimed first, so of two
// skins with one name the earlier is kept. A skin without a slots object is still added, empty.
void Reader::readSkin(SkeletonData& d, const std::string& name, const Json::Value& slots) {
    if (name.empty() || !_skins.insert(name).second) {
        report("a skin without a name or defined twice");
        return;
    }
    auto skin = std::make_unique<Skin>(name);
    if (slots.isObject()) {
        for (const std::string& slotName : slots.getMemberNames()) {
            int slotIndex = slot(slotName);
            const Json::Value& entries = slots[slotName];
            if (slotIndex < 0 || !entries.isObject()) {
                report("skin " + name + " names an unknown slot " + slotName);
                continue;
            }
            for (const std::string& key : entries.getMemberNames()) {
                const Json::Value& a = entries[key];
                std::string type = str(a, "type", "region");
                if (type != "region") {
                    report(type + " attachments are not drawn");
                    continue;
                }
                auto att = std::make_unique<RegionAttachment>();
                // The fallbacks chain: the name defaults to the key and the path to the name, so
                // an entry "head" with neither looks up the atlas region "head".
                att->name = str(a, "name", key);
                att->path = str(a, "path", att->name);
                att->x = num(a, "x", 0.f) * _scale;
                att->y = num(a, "y", 0.f) * _scale;
                att->rotation = num(a, "rotation", 0.f);
                att->scaleX = num(a, "scaleX", 1.f);
                att->scaleY = num(a, "scaleY", 1.f);
                att->width = num(a, "width", 32.f) * _scale;
                att->height = num(a, "height", 32.f) * _scale;
                att->color = color(a, "color", Color4F());
                if (_atlas) {
                    // Points into the atlas's own regions, which stay alive because read gave the
                    // data a reference to the atlas. With no such region the pointer is null and
                    // the attachment is still added, so its key can be found.
                    att->region = _atlas->findRegion(att->path);
                    if (!att->region) report("the atlas has no region " + att->path);
                }
                // Must follow the size, placement and region, from which the corners and texture
                // coordinates are computed.
                att->updateOffset();
                skin->addAttachment(slotIndex, key, std::move(att));
            }
        }
    }
    d.skins.push_back(std::move(skin));
}

// Must finish before any animation is read: event keys keep pointers to elements of d.events, and
// a later push_back could move them.
void Reader::readEvents(SkeletonData& d, const Json::Value& events) {
    if (!events.isObject()) return;
    for (const std::string& name : events.getMemberNames()) {
        const Json::Value& e = events[name];
        EventData ed;
        ed.name = name;
        ed.intValue = integer(e, "int", 0);
        ed.floatValue = num(e, "float", 0.f);
        ed.stringValue = str(e, "string", "");
        _events[name] = static_cast<int>(d.events.size());
        d.events.push_back(ed);
    }
}

// Turns each key's offsets into a full list, where order[i] is the slot drawn at place i. Moved
// slots are placed first and the others fill the free places in setup order. With 4 slots and slot
// 2 moved by -2, order[0] becomes 2, slots 0, 1 and 3 are left over, and the result is 2, 0, 1, 3.
void Reader::readDrawOrder(SkeletonData& d, SkeletonAnimation& a, const Json::Value& keys) {
    if (!keys.isArray()) return;
    auto timeline = std::make_unique<DrawOrderTimeline>();
    const int n = static_cast<int>(d.slots.size());
    for (const Json::Value& k : keys) {
        DrawOrderTimeline::Frame f;
        f.time = time(k);
        const Json::Value& offsets = get(k, "offsets");
        if (offsets.isArray() && n > 0 && offsets.size() > 0) {
            // Each list costs n from a budget shared by all animations of the file: 4194304
            // entries allow 41943 such keys with 100 slots. When it runs out, the keys already
            // read are kept. Keys without offsets cost nothing.
            if (_drawOrderBudget < static_cast<std::size_t>(n)) {
                report("too many draw order keys");
                break;
            }
            _drawOrderBudget -= static_cast<std::size_t>(n);
            std::vector<int> order(static_cast<std::size_t>(n), -1), unchanged;
            int original = 0;
            bool ok = true;
            for (const Json::Value& o : offsets) {
                // An unknown slot gives -1, which is below original and so fails the order test,
                // as do repeats and slots named out of turn.
                int slotIndex = slot(str(o, "slot", ""));
                int offset = integer(o, "offset", 0);
                // Offsets must name slots in setup order and land inside the list once each.
                if (slotIndex < original || (long)slotIndex + offset < 0 || (long)slotIndex + offset >= n ||
                    order[static_cast<std::size_t>(slotIndex + offset)] != -1) {
                    ok = false;
                    break;
                }
                while (original != slotIndex)
                    unchanged.push_back(original++);
                order[static_cast<std::size_t>(original + offset)] = original;
                ++original;
            }
            while (ok && original < n)
                unchanged.push_back(original++);
            // Filled from the back because unchanged is popped from its end: the highest leftover
            // slot takes the highest free place, which keeps the leftovers in ascending order.
            for (int i = n - 1; ok && i >= 0; --i) {
                if (order[static_cast<std::size_t>(i)] != -1) continue;
                if (unchanged.empty()) {
                    ok = false;
                    break;
                }
                order[static_cast<std::size_t>(i)] = unchanged.back();
                unchanged.pop_back();
            }
            if (ok)
                f.order = std::move(order);
            else
                report("bad draw order offsets");
        }
        // Added even after bad offsets; its order is then empty, like that of a key without
        // offsets.
        timeline->frames.push_back(std::move(f));
    }
    a.addTimeline(std::move(timeline));
}

// Makes one timeline per supported list of keys, resolving names through the maps filled earlier.
// An unknown bone or slot loses its own timelines, and the rest of the animation is kept.
void Reader::readAnimation(SkeletonData& d, const std::string& name, const Json::Value& anim) {
    auto a = std::make_unique<SkeletonAnimation>(name);
    const Json::Value& bones = get(anim, "bones");
    if (bones.isObject()) {
        for (const std::string& boneName : bones.getMemberNames()) {
            int boneIndex = bone(boneName);
            const Json::Value& tls = bones[boneName];
            if (boneIndex < 0 || !tls.isObject()) {
                report("animation " + name + " names an unknown bone " + boneName);
                continue;
            }
            for (const std::string& kind : tls.getMemberNames()) {
                const Json::Value& keys = tls[kind];
                if (!keys.isArray()) continue;
                BoneTimeline::Kind k;
                // def stands in for a missing x or y, and unit applies the load scale. A scale key
                // without y gets 1, not a flattening 0; a translate x of 20 at load scale 0.5
                // gives 10.
                float def = 0.f, unit = 1.f;
                if (kind == "rotate")
                    k = BoneTimeline::Rotate;
                else if (kind == "translate")
                    k = BoneTimeline::Translate, unit = _scale;
                else if (kind == "scale")
                    k = BoneTimeline::Scale, def = 1.f;
                else if (kind == "shear")
                    k = BoneTimeline::Shear;
                else {
                    report("bone timeline " + kind + " is not supported");
                    continue;
                }
                auto t = std::make_unique<BoneTimeline>(k, boneIndex);
                for (const Json::Value& key : keys) {
                    CurveTimeline::Frame f;
                    f.time = time(key);
                    if (k == BoneTimeline::Rotate) {
                        // The angle may be under "angle" or "value", and "angle" wins when both
                        // are present. It is not scaled.
                        f.values[0] =
                            get(key, "angle").isNull() ? num(key, "value", 0.f) : num(key, "angle", 0.f);
                    } else {
                        f.values[0] = num(key, "x", def) * unit;
                        f.values[1] = num(key, "y", def) * unit;
                    }
                    f.curve = curve(key);
                    t->frames.push_back(f);
                }
                a->addTimeline(std::move(t));
            }
        }
    }
    const Json::Value& slots = get(anim, "slots");
    if (slots.isObject()) {
        for (const std::string& slotName : slots.getMemberNames()) {
            int slotIndex = slot(slotName);
            const Json::Value& tls = slots[slotName];
            if (slotIndex < 0 || !tls.isObject()) {
                report("animation " + name + " names an unknown slot " + slotName);
                continue;
            }
            for (const std::string& kind : tls.getMemberNames()) {
                const Json::Value& keys = tls[kind];
                if (!keys.isArray()) continue;
                if (kind == "attachment") {
                    auto t = std::make_unique<AttachmentTimeline>(slotIndex);
                    for (const Json::Value& key : keys) {
                        AttachmentTimeline::Frame f;
                        f.time = time(key);
                        const Json::Value& n = get(key, "name");
                        // A missing, null or non-string name sets none, which keeps such a key
                        // distinct from one that names an attachment.
                        f.none = !n.isString();
                        if (!f.none) f.name = n.asString();
                        t->frames.push_back(f);
                    }
                    a->addTimeline(std::move(t));
                } else if (kind == "color" || kind == "twoColor") {
                    auto t = std::make_unique<ColorTimeline>(slotIndex);
                    for (const Json::Value& key : keys) {
                        CurveTimeline::Frame f;
                        f.time = time(key);
                        // Both kinds share one timeline type; of a twoColor key just the "light"
                        // colour is read.
                        Color4F c = color(key, kind == "color" ? "color" : "light", Color4F());
                        f.values[0] = c.r;
                        f.values[1] = c.g;
                        f.values[2] = c.b;
                        f.values[3] = c.a;
                        f.curve = curve(key);
                        t->frames.push_back(f);
                    }
                    a->addTimeline(std::move(t));
                } else {
                    report("slot timeline " + kind + " is not supported");
                }
            }
        }
    }
    const Json::Value& events = get(anim, "events");
    if (events.isArray()) {
        auto t = std::make_unique<EventTimeline>();
        for (const Json::Value& key : events) {
            int eventIndex = lookup(_events, str(key, "name", ""));
            const EventData* ed = eventIndex < 0 ? nullptr : &d.events[static_cast<std::size_t>(eventIndex)];
            if (!ed) {
                report("animation " + name + " fires an undefined event");
                continue;
            }
            SkeletonEvent e;
            e.data = ed;
            e.time = time(key);
            // The key overrides the event's own values one by one, and what it leaves out comes
            // from the definition: int 5 there and 7 here makes this firing carry 7.
            e.intValue = integer(key, "int", ed->intValue);
            e.floatValue = num(key, "float", ed->floatValue);
            e.stringValue = str(key, "string", ed->stringValue);
            t->frames.push_back(e);
        }
        a->addTimeline(std::move(t));
    }
    // Two spellings are accepted, and the first is used when both are there.
    const Json::Value& drawOrder =
        get(anim, "drawOrder").isNull() ? get(anim, "draworder") : get(anim, "drawOrder");
    readDrawOrder(d, *a, drawOrder);
    for (const char* skipped : {"deform", "ik", "transform", "path"})
        if (!get(anim, skipped).isNull()) report(std::string(skipped) + " timelines are not supported");
    d.animations.push_back(std::move(a));
}

// Null only for a root that is not an object. An object with no sections gives empty data, since
// each section reader accepts an absent section silently.
SkeletonData* Reader::read(const Json::Value& root) {
    if (!root.isObject()) {
        report("not a skeleton");
        return nullptr;
    }
    SkeletonData* d = SkeletonData::create();
    d->setAtlas(_atlas);
    const Json::Value& skel = get(root, "skeleton");
    d->version = str(skel, "spine", "");
    d->x = num(skel, "x", 0.f) * _scale;
    d->y = num(skel, "y", 0.f) * _scale;
    d->width = num(skel, "width", 0.f) * _scale;
    d->height = num(skel, "height", 0.f) * _scale;
    readBones(*d, get(root, "bones"));
    readSlots(*d, get(root, "slots"));
    readSkins(*d, get(root, "skins"));
    readEvents(*d, get(root, "events"));
    for (const char* skipped : {"ik", "transform", "path"})
        if (!get(root, skipped).isNull()) report(std::string(skipped) + " constraints are not supported");
    const Json::Value& anims = get(root, "animations");
    if (anims.isObject())
        for (const std::string& name : anims.getMemberNames())
            readAnimation(*d, name, anims[name]);
    return d;
}

} // namespace

SkeletonData* SkeletonJson::readSkeletonData(const std::string& text, Atlas* atlas, float scale,
                                             const std::string& logName) {
    // A scale of 0 would collapse all positions onto one point and a negative one would mirror
    // them, so these and non-finite values become 1.
    if (!std::isfinite(scale) || scale <= 0.f) scale = 1.f;
    Json::CharReaderBuilder builder;
    // Real skeletons nest a handful of levels; a low limit keeps hostile input off the stack.
    builder["stackLimit"] = 64;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // Nesting past the stack limit makes the parser throw instead of answering false, so parsing
    // sits inside the try as well as reading. Either way the caller gets null.
    try {
        if (!parser->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            log::warnOnce("skeleton", "%s: not valid JSON", logName.c_str());
            return nullptr;
        }
        return Reader(logName, atlas, scale).read(root);
    } catch (const std::exception& e) {
        log::warn("skeleton", "%s: %s", logName.c_str(), e.what());
        return nullptr;
    }
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& file, Atlas* atlas, float scale) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    std::string text = full.empty() ? std::string() : fu->getStringFromFile(full);
    // A name that does not resolve was turned into empty text above, so it shares one test and
    // message with an empty file.
    if (text.empty()) {
        log::warnOnce("skeleton", "%s: skeleton file not found or empty", file.c_str());
        return nullptr;
    }
    return readSkeletonData(text, atlas, scale, file);
}

} // namespace engine
