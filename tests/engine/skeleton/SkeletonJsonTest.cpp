/*
 * Loads skeletons from the hero fixture and from JSON written into the tests, and checks what the
 * reader keeps, corrects or drops. Where warnings matter, a LogCapture is set up before the load
 * and its lines are counted afterwards, so both silence and a flood of messages can fail a test.
 * Checking the loaded data is often only half of it: a Skeleton is then built on that data and an
 * animation applied at a chosen time, which shows that the keys kept also give the right pose. The
 * inputs range from a sound file and an older layout to broken syntax, extreme key times and
 * oversized draw-order lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkeletonFixture.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using skeleton_test::LogCapture;

TEST(SkeletonJson, FixtureLoadsBonesSlotsSkinsEventsAndAnimations) {
    // The capture has to exist before the load, or the line about the mesh would not be among its
    // lines.
    LogCapture log;
    SkeletonData* d = skeleton_test::loadHero();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->version, "3.8.99");
    ASSERT_EQ(d->bones.size(), 4u);
    // Parents are indices into bones, so 1 means the second bone.
    EXPECT_EQ(d->bones[2].parent, 1);
    EXPECT_EQ(d->bones[2].transformMode, TransformMode::NoScale);
    EXPECT_FLOAT_EQ(d->bones[3].rotation, 90.f);
    ASSERT_EQ(d->slots.size(), 6u);
    EXPECT_EQ(d->slots[3].blend, SlotBlend::Additive);
    EXPECT_TRUE(d->slots[4].attachmentName.empty());

    Skin* skin = d->getDefaultSkin();
    ASSERT_NE(skin, nullptr);
    // The mesh is skipped (and reported once); the four regions found their atlas images.
    EXPECT_EQ(skin->getAttachments().size(), 4u);
    EXPECT_EQ(skin->getAttachment(d->findSlot("cape"), "cape"), nullptr);
    RegionAttachment* arm = skin->getAttachment(d->findSlot("arm"), "arm");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(arm->region, nullptr);
    // This region is stored turned in the atlas, and the attachment keeps that angle for its
    // texture coordinates.
    EXPECT_EQ(arm->region->degrees, 90);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("mesh"), std::string::npos);

    const EventData* boom = d->findEvent("boom");
    ASSERT_NE(boom, nullptr);
    // These are the definition's defaults. A key may override them: the one in "hit" carries 3
    // instead of 7 but leaves the float at 0.5.
    EXPECT_EQ(boom->intValue, 7);
    EXPECT_FLOAT_EQ(boom->floatValue, 0.5f);
    EXPECT_EQ(boom->stringValue, "bang");

    ASSERT_NE(d->findAnimation("stay"), nullptr);
    // An animation lasts until its latest key, whichever timeline holds it.
    EXPECT_FLOAT_EQ(d->findAnimation("stay")->getDuration(), 1.f);
    EXPECT_FLOAT_EQ(d->findAnimation("hit")->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(d->findAnimation("swap")->getDuration(), 0.2f);
    EXPECT_EQ(d->findAnimation("none"), nullptr);
    d->release();
}

// Older exports keep skins in an object by name and write bezier curves as arrays.
TEST(SkeletonJson, OlderSkinObjectAndCurveArray) {
    const char* text = R"({
        "bones": [ { "name": "root" } ],
        "slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
        "skins": { "default": { "s": { "a": { "width": 10, "height": 10 } } },
                   "red": { "s": { "a": { "width": 20, "height": 20 } } } },
        "animations": { "turn": { "bones": { "root": { "rotate": [
            { "time": 0, "angle": 0, "curve": [ 0.25, 0, 0.75, 1 ] }, { "time": 2, "angle": 90 } ] } } } }
    })";
    // Without an atlas the region attachments are still made. The scale of 2 doubles lengths, so
    // red's width of 20 becomes 40.
    SkeletonData* d = SkeletonJson::readSkeletonData(text, nullptr, 2.f, "old.json");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->skins.size(), 2u);
    ASSERT_NE(d->findSkin("red"), nullptr);
    // The scale applies to attachment sizes.
    EXPECT_FLOAT_EQ(d->findSkin("red")->getAttachment(0, "a")->width, 40.f);

    Skeleton sk(d);
    // The curve is symmetric, so halfway in time is also halfway in angle, 45 degrees, just as a
    // straight line would give. Only the second sample, a quarter of the way, tells them apart:
    // linear gives 22.5 degrees, the curve about 16.
    d->findAnimation("turn")->apply(sk, -1.f, 1.f, false, nullptr, 1.f);
    EXPECT_NEAR(sk.getBones()[0].rotation, 45.f, 0.01f);
    d->findAnimation("turn")->apply(sk, -1.f, 0.5f, false, nullptr, 1.f);
    EXPECT_LT(sk.getBones()[0].rotation, 20.f);
}

// Malformed and hostile files load as nothing or as much as is sound, with at most a few lines.
TEST(SkeletonJson, BrokenFilesLoadWhatIsSound) {
    // A long run of unclosed arrays, to see that such nesting ends in a failed load and not in an
    // exhausted stack.
    std::string deep(5000, '[');
    // The bone and slot counts are compared only when loads is true; a failed load returns null.
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::size_t bones, slots;
    };
    // Broken syntax or a top level that is not an object fails the whole load, while a member of
    // the wrong type just counts as empty. A bone needs a parent that was already read. In the
    // cycle, a names b too early and is dropped, then b has no a to hang on, so no bone is left.
    // In "child before parent" only c goes, which leaves root and p. A repeated bone name counts
    // once, and a slot needs an existing bone.
    const Case cases[] = {
        {"empty", "", false, 0, 0},
        {"truncated", R"({"bones": [ { "name": "root" }, { "name": "a", "par)", false, 0, 0},
        {"not an object", "[1, 2, 3]", false, 0, 0},
        {"deep nesting", deep, false, 0, 0},
        {"wrong types everywhere", R"({"bones": 5, "slots": "x", "skins": 3, "animations": [1]})", true, 0,
         0},
        {"parent cycle", R"({"bones": [ {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"} ]})", true,
         0, 0},
        {"child before parent",
         R"({"bones": [ {"name": "root"}, {"name": "c", "parent": "p"}, {"name": "p", "parent": "root"} ]})",
         true, 2, 0},
        {"duplicate bone", R"({"bones": [ {"name": "root"}, {"name": "root"} ]})", true, 1, 0},
        {"slot on a missing bone",
         R"({"bones": [ {"name": "root"} ], "slots": [ {"name": "s", "bone": "nope"}, {"name": "t", "bone": "root"} ]})",
         true, 1, 1},
        {"absurd numbers",
         R"({"bones": [ {"name": "root", "x": 1e300, "rotation": "ten", "scaleX": -1e39} ],
             "slots": [ {"name": "s", "bone": "root", "color": "zzzzzzzz"} ]})",
         true, 1, 1},
        {"unknown attachment type and timelines",
         R"({"bones": [ {"name": "root"} ], "slots": [ {"name": "s", "bone": "root"} ],
             "skins": [ {"name": "default", "attachments": {"s": {"a": {"type": "wobbly"}}, "ghost": {"a": {}}}} ],
             "animations": { "x": { "bones": { "ghost": { "rotate": [ {"angle": 1} ] }, "root": { "bend": [] } },
                                    "slots": { "s": { "glow": [] } }, "events": [ {"name": "undefined"} ],
                                    "drawOrder": [ { "offsets": [ {"slot": "s", "offset": 40} ] } ] } } })",
         true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the line counts below belong to that case alone.
        LogCapture log;
        SkeletonData* d = SkeletonJson::readSkeletonData(c.text, nullptr, 1.f, "bad.json");
        EXPECT_EQ(d != nullptr, c.loads);
        if (d) {
            EXPECT_EQ(d->bones.size(), c.bones);
            EXPECT_EQ(d->slots.size(), c.slots);
            // Whatever loaded can be posed and played.
            Skeleton sk(d);
            // The keys of animation "x" give no time, so looping it at 10 s also tries an
            // animation with no length to wrap by.
            for (const auto& a : d->animations)
                a->apply(sk, -1.f, 10.f, true, nullptr, 1.f);
            sk.updateWorldTransform();
            // The values 1e300 and -1e39 are beyond the range of a float (about 3.4e38) and would
            // show up here as infinities if they were passed on as they are.
            for (const Bone& b : sk.getBones())
                EXPECT_TRUE(std::isfinite(b.worldX) && std::isfinite(b.a));
        }
        EXPECT_GE(log.lines.size(), 1u);
        EXPECT_LE(log.lines.size(), 9u);
    }
}

// Key times are read up to ten minutes: a key past that (an hour-long spin, a time of 10^6 s) is read
// there, in every kind of timeline, with one line for the file; shorter animations keep their length.
TEST(SkeletonJson, KeyTimesAreBoundedToTenMinutes) {
    // The first two animations are controls, one well below the bound and one exactly on it. The
    // other six are named after their kind of timeline, and each has a key past 600 s; 1e300 does
    // not even fit a float.
    const char* text = R"({
        "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
        "events": { "ding": {} },
        "animations": {
            "short": { "bones": { "root": { "rotate": [ { "time": 0 }, { "time": 3, "angle": 90 } ] } } },
            "at the bound": { "bones": { "root": { "rotate": [ { "time": 600, "angle": 90 } ] } } },
            "rotate": { "bones": { "root": { "rotate": [ { "time": 0 }, { "time": 3600, "angle": 90 } ] } } },
            "translate": { "bones": { "root": { "translate": [ { "time": 1e6, "x": 5 } ] } } },
            "attachment": { "slots": { "s": { "attachment": [ { "time": 1e300, "name": null } ] } } },
            "color": { "slots": { "s": { "color": [ { "time": 7200, "color": "ff0000ff" } ] } } },
            "event": { "events": [ { "time": 3600, "name": "ding" } ] },
            "drawOrder": { "drawOrder": [ { "time": 86400 } ] }
        } })";
    LogCapture log;
    SkeletonData* d = SkeletonJson::readSkeletonData(text, nullptr, 1.f, "slow.json");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->findAnimation("short")->getDuration(), 3.f);
    EXPECT_FLOAT_EQ(d->findAnimation("at the bound")->getDuration(), 600.f);
    for (const char* name : {"rotate", "translate", "attachment", "color", "event", "drawOrder"}) {
        ASSERT_NE(d->findAnimation(name), nullptr) << name;
        EXPECT_FLOAT_EQ(d->findAnimation(name)->getDuration(), 600.f) << name;
    }
    // The hour-long turn ends on its last key at the bound.
    Skeleton sk(d);
    // The last key now lies at 600 s, so the full 90 degrees are reached there. Had it stayed at
    // 3600 s, the pose would be a sixth of the way, 15 degrees.
    d->findAnimation("rotate")->apply(sk, -1.f, 600.f, false, nullptr, 1.f);
    EXPECT_FLOAT_EQ(sk.getBones()[0].rotation, 90.f);
    // Only lines naming the bound are counted. Six animations exceed it, yet the file gets a
    // single line.
    std::size_t timeLines = 0;
    for (const std::string& line : log.lines)
        timeLines += line.find("600 s") != std::string::npos;
    EXPECT_EQ(timeLines, 1u);
}

// A file that asks for a full slot list on thousands of draw-order keys is cut short, not obeyed.
TEST(SkeletonJson, DrawOrderKeysHaveAMemoryBound) {
    std::string text = R"({"bones": [ {"name": "root"} ], "slots": [)";
    // Wrapping the literal in std::string makes the plus join strings; two character pointers
    // cannot be added.
    for (int i = 0; i < 3000; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "s)") + std::to_string(i) + R"(", "bone": "root"})";
    text += R"(], "animations": {"a": {"drawOrder": [)";
    // With 3000 slots, 2000 full orders would come to six million entries. The times end at 199.9
    // s, below the ten-minute bound, so the draw-order line is the only one expected.
    for (int i = 0; i < 2000; ++i)
        text += (i ? "," : "") + std::string(R"({"time": )") + std::to_string(i / 10.0) +
                R"(, "offsets": [{"slot": "s0", "offset": 1}]})";
    text += "]}}}";
    skeleton_test::LogCapture log;
    SkeletonData* d = SkeletonJson::readSkeletonData(text, nullptr, 1.f, "orders.json");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->slots.size(), 3000u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("too many draw order keys"), std::string::npos);
    Skeleton sk(d);
    // All keys move s0 one place later, giving 1, 0, 2 and so on, so the result does not depend on
    // where the list was cut.
    d->findAnimation("a")->apply(sk, -1.f, 5.f, false, nullptr, 1.f);
    EXPECT_EQ(sk.getDrawOrder()[0], 1);
    EXPECT_EQ(sk.getDrawOrder()[1], 0);
}
