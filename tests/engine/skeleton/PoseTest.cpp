#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixture.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

namespace {

struct Box {
    float minX, minY, maxX, maxY;
};

Box boxOf(const Skeleton& sk, const std::string& slotName) {
    const SkeletonData* d = sk.getData();
    const Slot& slot = sk.getSlots()[static_cast<std::size_t>(d->findSlot(slotName))];
    const Bone& bone = sk.getBones()[static_cast<std::size_t>(slot.data->bone)];
    float v[8];
    slot.attachment->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY, v);
    Box b{v[0], v[1], v[0], v[1]};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::fmin(b.minX, v[2 * i]);
        b.maxX = std::fmax(b.maxX, v[2 * i]);
        b.minY = std::fmin(b.minY, v[2 * i + 1]);
        b.maxY = std::fmax(b.maxY, v[2 * i + 1]);
    }
    return b;
}

} // namespace

// Region corners in the setup pose: plain, on a rotated bone, and trimmed by the atlas.
TEST(SkeletonPose, SetupPoseRegionCorners) {
    SkeletonData* d = skeleton_test::loadHero();
    ASSERT_NE(d, nullptr);
    Skeleton sk(d);
    sk.updateWorldTransform();
    struct Case {
        const char* slot;
        Box box;
    };
    const Case cases[] = {
        {"body", {-32, 32, 32, 96}},
        {"head", {-16, 128, 16, 160}},
        {"arm", {40, 64, 56, 96}},
        {"gem", {56, 8, 72, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Box b = boxOf(sk, c.slot);
        EXPECT_NEAR(b.minX, c.box.minX, 1e-3f);
        EXPECT_NEAR(b.minY, c.box.minY, 1e-3f);
        EXPECT_NEAR(b.maxX, c.box.maxX, 1e-3f);
        EXPECT_NEAR(b.maxY, c.box.maxY, 1e-3f);
    }
    // The first corner is the image's lower-left, and its texture coordinate the bottom-left of the region.
    const Slot* body = sk.findSlot("body");
    EXPECT_FLOAT_EQ(body->attachment->offset[0], -32.f);
    EXPECT_FLOAT_EQ(body->attachment->offset[1], -32.f);
    EXPECT_FLOAT_EQ(body->attachment->uvs[0], 0.f);
    EXPECT_FLOAT_EQ(body->attachment->uvs[1], 1.f);
    // Stored turned counter-clockwise: the upright top-left corner sits at the footprint's bottom-left.
    const float* armUv = sk.findSlot("arm")->attachment->uvs;
    EXPECT_FLOAT_EQ(armUv[2], 48.f / 64);
    EXPECT_FLOAT_EQ(armUv[3], 16.f / 32);
    d->release();
}

// Inheritance modes under a parent that is rotated and scaled.
TEST(SkeletonPose, TransformInheritanceModes) {
    const char* text = R"({
        "bones": [ { "name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2 },
                   { "name": "normal", "parent": "root", "x": 10 },
                   { "name": "translation", "parent": "root", "x": 10, "transform": "onlyTranslation" },
                   { "name": "noscale", "parent": "root", "x": 10, "transform": "noScale" },
                   { "name": "norotation", "parent": "root", "x": 10, "transform": "noRotationOrReflection" } ]
    })";
    SkeletonData* d = SkeletonJson::readSkeletonData(text, nullptr, 1.f, "modes.json");
    ASSERT_NE(d, nullptr);
    Skeleton sk(d);
    sk.updateWorldTransform();
    struct Case {
        const char* bone;
        float a, b, c, d;
    };
    const Case cases[] = {
        {"normal", 0, -2, 2, 0},     // rotated and scaled with the parent
        {"translation", 1, 0, 0, 1}, // only the parent's position
        {"noscale", 0, -1, 1, 0},    // rotated, unit scale
        {"norotation", 2, 0, 0, 2},  // scaled, not rotated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        const Bone* b = sk.findBone(c.bone);
        EXPECT_NEAR(b->a, c.a, 1e-4f);
        EXPECT_NEAR(b->b, c.b, 1e-4f);
        EXPECT_NEAR(b->c, c.c, 1e-4f);
        EXPECT_NEAR(b->d, c.d, 1e-4f);
        // Every child sits 10 units along the parent's rotated, scaled x axis.
        EXPECT_NEAR(b->worldX, 0.f, 1e-3f);
        EXPECT_NEAR(b->worldY, 20.f, 1e-3f);
    }
}

TEST(SkeletonPose, CurvesShapeTheWayBetweenKeys) {
    struct Case {
        Curve curve;
        float percent, expected, tolerance;
    };
    Curve linear, stepped, ease, sharp;
    stepped.type = Curve::Stepped;
    ease.type = Curve::Bezier;
    ease.cx1 = 0.25f, ease.cy1 = 0.f, ease.cx2 = 0.75f, ease.cy2 = 1.f;
    sharp.type = Curve::Bezier;
    sharp.cx1 = 0.f, sharp.cy1 = 1.f, sharp.cx2 = 0.f, sharp.cy2 = 1.f;
    const Case cases[] = {
        {linear, 0.3f, 0.3f, 1e-6f}, {stepped, 0.99f, 0.f, 0.f}, {ease, 0.5f, 0.5f, 1e-3f},
        {ease, 0.f, 0.f, 1e-3f},     {ease, 1.f, 1.f, 1e-3f},    {sharp, 0.5f, 0.991f, 0.01f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.apply(c.percent), c.expected, c.tolerance);
    EXPECT_LT(ease.apply(0.25f), 0.25f);
}

// Timelines of the fixture: stepped translate, scale that multiplies, colour, attachment, draw order.
TEST(SkeletonPose, TimelinesPoseTheSkeleton) {
    SkeletonData* d = skeleton_test::loadHero();
    ASSERT_NE(d, nullptr);
    Skeleton sk(d);
    const SkeletonAnimation* hit = d->findAnimation("hit");
    hit->apply(sk, -1.f, 0.2f, false, nullptr, 1.f);
    EXPECT_FLOAT_EQ(sk.findBone("hip")->x, 0.f); // stepped until the next key
    EXPECT_NEAR(sk.findBone("hip")->scaleX, 1.4f, 1e-4f);
    EXPECT_NEAR(sk.findSlot("head")->color.a, 1.f - 0.8f * (1.f - 128.f / 255.f), 1e-3f);
    hit->apply(sk, -1.f, 0.45f, false, nullptr, 1.f);
    EXPECT_NEAR(sk.findBone("hip")->x, 2.f, 1e-3f);
    EXPECT_EQ(sk.findSlot("head")->attachment, nullptr);

    const SkeletonAnimation* swap = d->findAnimation("swap");
    swap->apply(sk, -1.f, 0.f, false, nullptr, 1.f);
    // "body" moved two places later: arm, head, body, gem, ...
    std::vector<int> expected = {1, 2, 0, 3, 4, 5};
    EXPECT_EQ(sk.getDrawOrder(), expected);
    d->release();
}
