/*
 * Runs skeleton nodes inside the engine's frame loop and checks what comes out: listener calls,
 * track time, bounds and drawn pixels. Where time or drawing matters, a test makes a harness, puts
 * the node in a scene and steps frames, because the results appear only with those steps. The
 * pixel tests share one drawing helper, which points the Director singleton at a backend living on
 * the test's own stack, so they take that pointer back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SkeletonFixture.h"
#include "engine/media/TextureCache.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace engine;
using skeleton_test::fixture;

namespace {

// Allows 40 steps of difference either way in each colour channel, so an expected 0 still passes
// at 40. Alpha is not compared.
bool near(const Color4B& c, int r, int g, int b) {
    return std::abs(c.r - r) <= 40 && std::abs(c.g - g) <= 40 && std::abs(c.b - b) <= 40;
}

// Draws a skeleton through the backend, at (621, 900) four times its size, for one frame.
void drawSkeleton(testing_support::Harness& harness, SoftwareBackend& backend, const std::string& json,
                  const std::string& atlas) {
    // The backend stays registered after the return, since the callers read its pixels and may
    // step again.
    Director::getInstance()->setRenderBackend(&backend);
    backend.setDesignSize(Director::getInstance()->getWinSize());
    Scene* scene = Scene::create();
    SkeletonNode* node = SkeletonNode::createWithFile(json, atlas, 1.f);
    // A fatal assertion leaves only this function, which is why the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(node, nullptr);
    node->setPosition(621.f, 900.f);
    node->setScale(4.f);
    scene->addChild(node);
    harness.runScene(scene);
    harness.step(1);
}

} // namespace

TEST(SkeletonNode, UpdatesEveryFrameAndDeliversToItsListeners) {
    testing_support::Harness harness;
    Scene* scene = Scene::create();
    SkeletonNode* node = SkeletonNode::createWithFile(fixture("hero.json"), fixture("hero.atlas"), 1.f);
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    harness.runScene(scene);
    std::vector<std::string> seen;
    node->setEventListener([&](int, const SkeletonEvent& e) { seen.push_back(e.name()); });
    // The finished entry is looked up by its track, so it must still be current while this
    // callback runs.
    node->setCompleteListener(
        [&](int track, int) { seen.push_back("done " + node->getCurrent(track)->animation->getName()); });
    node->setAnimation(0, "hit", false);
    harness.stepSeconds(1.0);
    // Order counts too: the events come out before the completion, and without looping the
    // completion comes once.
    std::vector<std::string> expected = {"boom", "step", "step", "done hit"};
    EXPECT_EQ(seen, expected);
    // Held at the last key: the hip is back in place and scaled.
    EXPECT_NEAR(node->getSkeleton()->findBone("hip")->scaleX, 2.f, 1e-4f);
}

TEST(SkeletonNode, TimeScaleSpeedsTheAnimationUp) {
    testing_support::Harness harness;
    Scene* scene = Scene::create();
    SkeletonNode* node = SkeletonNode::createWithFile(fixture("hero.json"), fixture("hero.atlas"), 1.f);
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    harness.runScene(scene);
    node->setTimeScale(2.f);
    node->setAnimation(0, "stay", true);
    harness.stepSeconds(0.5);
    // Half a second at scale 2 puts 1 s on the track; the slack of 0.05 takes up frame rounding.
    EXPECT_NEAR(node->getCurrent(0)->time, 1.f, 0.05f);
}

TEST(SkeletonNode, BoundingBoxInParentSpace) {
    testing_support::Harness harness;
    SkeletonNode* node = SkeletonNode::createWithFile(fixture("hero.json"), fixture("hero.atlas"), 1.f);
    ASSERT_NE(node, nullptr);
    Rect local = node->getSkeletonBounds();
    EXPECT_NEAR(local.getMinX(), -32.f, 1e-3f);
    EXPECT_NEAR(local.getMinY(), 8.f, 1e-3f);
    EXPECT_NEAR(local.getMaxX(), 72.f, 1e-3f);
    EXPECT_NEAR(local.getMaxY(), 160.f, 1e-3f);
    node->setPosition(100.f, 200.f);
    node->setScale(2.f);
    // The local box, 104 by 152, is scaled and then moved: the left edge is 100 + 2 * -32 = 36,
    // the bottom 200 + 2 * 8 = 216, the size 208 by 304.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 100.f - 64.f, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 216.f, 1e-3f);
    EXPECT_NEAR(box.size.width, 208.f, 1e-3f);
    EXPECT_NEAR(box.size.height, 304.f, 1e-3f);
}

// Draws the fixture through the software backend: every region in its place, the right way up.
TEST(SkeletonNode, DrawsRegionsInPlace) {
    testing_support::Harness harness;
    SoftwareBackend backend(621, 1104);
    ASSERT_NO_FATAL_FAILURE(drawSkeleton(harness, backend, fixture("hero.json"), fixture("hero.atlas")));
    backend.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/skeleton_fixture.png");
    // Takes skeleton coordinates and repeats the placement of drawSkeleton, so both must change
    // together: (0, 60) lands on (621, 1140).
    auto at = [&](float x, float y) {
        return backend.pixelAtDesignPoint(Point(621.f + 4.f * x, 900.f + 4.f * y));
    };
    struct Case {
        const char* what;
        float x, y;
        int r, g, b;
    };
    const Case cases[] = {
        {"body centre", 0, 60, 220, 40, 40},
        {"body top band", 0, 94, 255, 255, 255},
        {"head", 0, 144, 40, 200, 40},
        {"arm", 52, 80, 40, 60, 220},
        {"arm top edge turned left", 41, 80, 255, 255, 0},
        {"trimmed gem", 64, 16, 250, 200, 0},
        {"gem's trimmed margin", 50, 2, 0, 0, 0},
        {"outside", -60, 60, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Color4B p = at(c.x, c.y);
        EXPECT_TRUE(near(p, c.r, c.g, c.b)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    // Locals go in reverse order, so the backend dies before the harness; the Director has to let
    // go of it first.
    Director::getInstance()->setRenderBackend(nullptr);
}

// A page still on its way (its file empty, its size told, as a page that fetches it later leaves
// it): the skeleton draws clear, says nothing of it, and draws the page once its file is in.
TEST(SkeletonNode, APageOnItsWayDrawsOnceItsFileIsIn) {
    testing_support::TempDir dir;
    for (const char* name : {"hero.atlas", "hero.json"})
        std::filesystem::copy_file(fixture(name), dir.file(name));
    { std::ofstream(dir.file("hero.png"), std::ios::binary); }
    TextureCache::getInstance()->notePictureSize(dir.file("hero.png"), 64, 32);
    // Capturing starts before the skeleton loads, so messages from loading are caught as well as
    // those from drawing.
    skeleton_test::LogCapture log;
    testing_support::Harness harness;
    SoftwareBackend backend(621, 1104);
    ASSERT_NO_FATAL_FAILURE(drawSkeleton(harness, backend, dir.file("hero.json"), dir.file("hero.atlas")));
    const Point bodyCentre(621.f, 900.f + 4.f * 60.f);
    Color4B p = backend.pixelAtDesignPoint(bodyCentre);
    EXPECT_TRUE(near(p, 0, 0, 0)) << "clear until the file is in: " << int(p.r) << "," << int(p.g) << ","
                                  << int(p.b);

    // The empty file already stands at the target, and without the overwrite option the copy would
    // fail.
    std::filesystem::copy_file(fixture("hero.png"), dir.file("hero.png"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(TextureCache::getInstance()->reloadArrivedFiles(), 1u);
    // Pixels come from the last drawn frame, so the reloaded page shows only after another step.
    harness.step(1);
    p = backend.pixelAtDesignPoint(bodyCentre);
    EXPECT_TRUE(near(p, 220, 40, 40)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("hero.png"), std::string::npos) << line;
    Director::getInstance()->setRenderBackend(nullptr);
    // The cache is a singleton that outlives this test, while its page belongs to a temporary
    // directory.
    TextureCache::destroyInstance();
}
