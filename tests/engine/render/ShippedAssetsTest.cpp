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

// The logo as the first screen shows it on phones of two sizes: one sprite, two triangles across
// its diagonal, drawn with no pixel left out between them. A pixel left out shows the clear
// colour with the logo's art all round it.
TEST(ShippedLogo, DrawsWithoutHolesOnPhoneScreens) {
    std::string assets = SWINGSHOT_ASSETS_DIR;
    FileUtils::getInstance()->setSearchPaths({assets + "/"});
    const Color4B clear(255, 0, 255, 255);
    for (const Size screen : {Size(414, 736), Size(360, 640)}) {
        SoftwareBackend surface(int(screen.width), int(screen.height));
        surface.setClearColor(clear);
        Renderer renderer;
        renderer.setDesignSize(Size(1242, 2208));
        renderer.setBackend(&surface);
        Sprite* logo = Sprite::create("logo.png");
        ASSERT_NE(logo, nullptr);
        logo->retain();
        logo->setPosition(Point(621, 1104));
        renderer.beginFrame();
        logo->visit(&renderer, AffineTransform::identity());
        renderer.endFrame();
        logo->release();
        auto isClear = [&](int x, int y) {
            const Color4B p = surface.pixelAt(x, y);
            return p.r == clear.r && p.g == clear.g && p.b == clear.b;
        };
        int holes = 0, drawn = 0;
        for (int y = 1; y + 1 < int(screen.height); ++y)
            for (int x = 1; x + 1 < int(screen.width); ++x) {
                drawn += !isClear(x, y);
                holes += isClear(x, y) && !isClear(x - 1, y) && !isClear(x + 1, y) && !isClear(x, y - 1) &&
                         !isClear(x, y + 1);
            }
        EXPECT_GT(drawn, int(screen.width * screen.height) / 10) << "the logo is drawn at " << screen.width;
        EXPECT_EQ(holes, 0) << "at " << screen.width << " x " << screen.height;
    }
    AutoreleasePool::getInstance()->clear();
    TextureCache::destroyInstance();
}
