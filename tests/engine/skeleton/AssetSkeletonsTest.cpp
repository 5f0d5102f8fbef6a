#include <gtest/gtest.h>

#include <filesystem>

#include "SkeletonFixture.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataCache.h"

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
            a->apply(sk, -1.f, a->getDuration(), false, nullptr, 1.f);
            sk.updateWorldTransform();
        }
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}
