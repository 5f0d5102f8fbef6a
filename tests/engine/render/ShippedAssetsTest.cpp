// The generated assets load through the engine's readers: sheets (with their archives),
// particle files and the bitmap font. A screenshot of a few of them can be written for a look.
#include <dirent.h>

#include "RenderFixture.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "support/BuildTextureKey.h"

using namespace engine;

namespace {

// Returns bare file names without the folder, in whatever order the directory yields them. A
// folder that cannot be opened gives an empty list, which the test below treats as a reason to
// skip.
std::vector<std::string> filesIn(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // The strict size comparison keeps the start position of compare from wrapping below
            // zero, and it also leaves out a file named just ".plist".
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(n);
        }
        closedir(d);
    }
    return out;
}

} // namespace

TEST_F(RenderTest, ShippedSheetsParticlesAndFontLoadCleanly) {
    std::string assets = SWINGSHOT_ASSETS_DIR;
    std::vector<std::string> sheets = filesIn(assets + "/TP", ".plist");
    if (sheets.empty()) GTEST_SKIP() << "no generated assets";
    FileUtils::getInstance()->setSearchPaths({assets + "/"});
    // This comes before the first sheet is loaded; without a key in the build settings the test is
    // skipped, not failed.
    if (!testing_support::useBuildTextureKey()) GTEST_SKIP() << "no archive key in the build settings";
    std::vector<std::string> lines;
    log::setSink([&](const std::string& l) { lines.push_back(l); });
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& s : sheets) {
        // The cache is shared by all sheets, so each one must raise the total; a sheet that adds
        // no new frame name fails here.
        std::size_t before = frames->getFrameCount();
        frames->addSpriteFramesWithFile("TP/" + s);
        EXPECT_GT(frames->getFrameCount(), before) << s;
    }
    for (const std::string& p : filesIn(assets + "/effect", ".plist")) {
        ParticleSystem* ps = ParticleSystem::create(("effect/" + p).c_str());
        ASSERT_NE(ps, nullptr) << p;
        EXPECT_GT(ps->getConfig().maxParticles, 0) << p;
    }
    LabelBMFont* label = LabelBMFont::create("12,345K", "art_0.fnt");
    ASSERT_NE(label, nullptr);
    // Seven characters, the comma and the K included, must give seven glyphs.
    EXPECT_EQ(label->getGlyphs().size(), 7u);
    log::setSink(nullptr);
    // Any line logged while loading counts as a failure, even if the objects themselves were
    // created.
    for (const std::string& l : lines)
        ADD_FAILURE() << l;
    // The caches are singletons and would otherwise carry these frames and textures into later
    // tests.
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}
