/*
 * Walks the top level of the asset directory and takes a .json file with an .atlas of the same
 * stem beside it as one skeleton. The first test loads such pairs directly and poses a bare
 * Skeleton, so a failure there points at the data or its reader. The second wraps them in nodes,
 * lays them out on a grid in a running scene and samples pixels from a software backend. Both skip
 * when the directory is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SkeletonFixture.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "support/Harness.h"

using namespace engine;

// Every skeleton the game ships loads cleanly: no warnings, every region attachment finds its
// atlas image, and every animation plays from start to end.
TEST(AssetSkeletons, EveryShippedSkeletonLoadsAndPlays) {
    namespace fs = std::filesystem;
    const fs::path dir(SWINGSHOT_ASSETS_DIR);
    if (!fs::exists(dir)) GTEST_SKIP() << "no assets yet";
    int loaded = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        fs::path atlasPath = entry.path();
        atlasPath.replace_extension(".atlas");
        // A .json with no atlas of the same name is taken to be something other than a skeleton
        // and passed over.
        if (!fs::exists(atlasPath)) continue;
        SCOPED_TRACE(entry.path().string());
        skeleton_test::LogCapture log;
        SkeletonData* d = readSkeletonWithAtlas(entry.path().string(), atlasPath.string(), 1.f);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_FALSE(d->animations.empty());
        for (const auto& skin : d->skins)
            for (const auto& a : skin->getAttachments())
                EXPECT_NE(a.second->region, nullptr) << a.second->path;
        Skeleton sk(d);
        for (const auto& a : d->animations) {
            // One apply at the full duration stands for the whole run. The loop does not reset the
            // skeleton between animations, so each one is applied over the pose left before it.
            a->apply(sk, -1.f, a->getDuration(), false, nullptr, 1.f);
            sk.updateWorldTransform();
        }
        ++loaded;
    }
    // Without this, a directory holding no pairs would pass with nothing tested.
    EXPECT_GT(loaded, 0);
}

// Every shipped skeleton draws something inside its own bounds (picture saved for a look).
TEST(AssetSkeletons, EveryShippedSkeletonDraws) {
    namespace fs = std::filesystem;
    const fs::path dir(SWINGSHOT_ASSETS_DIR);
    if (!fs::exists(dir)) GTEST_SKIP() << "no assets yet";
    testing_support::Harness harness;
    SoftwareBackend backend(621, 1104);
    Director::getInstance()->setRenderBackend(&backend);
    backend.setDesignSize(Director::getInstance()->getWinSize());
    Scene* scene = Scene::create();
    std::vector<std::pair<std::string, SkeletonNode*>> nodes;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".json" &&
            fs::exists(fs::path(entry.path()).replace_extension(".atlas")))
            files.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps a skeleton in the same cell from run to
    // run.
    std::sort(files.begin(), files.end());
    int i = 0;
    for (const fs::path& json : files) {
        SkeletonNode* node = SkeletonNode::createWithFile(
            json.string(), fs::path(json).replace_extension(".atlas").string(), 1.f);
        ASSERT_NE(node, nullptr) << json;
        // A grid of cells 310 x 440 design points; each skeleton scaled to fit its cell.
        Rect bounds = node->getSkeletonBounds();
        // The 280 x 400 target leaves a margin in the cell, and the floor of 1 avoids dividing by
        // zero. Bounds of 560 x 400 give min(0.5, 1) = 0.5.
        float fit =
            std::min(280.f / std::max(bounds.size.width, 1.f), 400.f / std::max(bounds.size.height, 1.f));
        node->setScale(std::min(fit, 1.f));
        // Cells fill left to right, then downwards from y = 2208. For i = 5 that is column 1, row
        // 1, with its centre at (465, 1548).
        float cx = 155.f + 310.f * static_cast<float>(i % 4),
              cy = 2208.f - 220.f - 440.f * static_cast<float>(i / 4);
        // The node's origin need not be the middle of its bounds, so the scaled middle is
        // subtracted to centre the picture rather than the origin.
        node->setPosition(cx - node->getScale() * bounds.getMidX(), cy - node->getScale() * bounds.getMidY());
        scene->addChild(node);
        nodes.emplace_back(json.stem().string(), node);
        ++i;
    }
    harness.runScene(scene);
    harness.step(2);
    backend.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/shipped_skeletons.png");
    for (const auto& [name, node] : nodes) {
        SCOPED_TRACE(name);
        Rect box = node->getBoundingBox();
        int lit = 0;
        // Samples the centres of a 10 x 10 grid over the box. A sample counts as lit when its
        // channels sum to more than 30, and over 5 of the 100 must be lit, which leaves room for
        // sparse shapes.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                Color4B p =
                    backend.pixelAtDesignPoint(Point(box.getMinX() + box.size.width * (x + 0.5f) / 10.f,
                                                     box.getMinY() + box.size.height * (y + 0.5f) / 10.f));
                lit += (p.r + p.g + p.b) > 30;
            }
        EXPECT_GT(lit, 5);
    }
    // The backend lives on this function's stack, so the Director has to let go of the pointer
    // before it is destroyed.
    Director::getInstance()->setRenderBackend(nullptr);
}
