/*
 * Feeds small hand-written property lists to parseSpriteSheet and SpriteFrameCache and checks the
 * frames that come out. The parser tests work on strings alone; the SheetTest ones write a list
 * and a picture to a temporary directory, load the list by name and look frames up in the cache. A
 * sheet's frames draw from a texture held by TextureCache, so both singletons take part and both
 * are destroyed after each SheetTest case. The last case follows a page from an empty file to the
 * real picture, where the texture must be created first and refilled later.
 */
#include "engine/media/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// Both arguments are pasted in as raw XML, so each must be complete key and value pairs; an empty
// string gives an empty dict.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

bool parse(const std::string& text, SheetDescription& out) {
    return parseSpriteSheet(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
}

// The caches are process-wide while the directory belongs to one case, so anything left loaded
// would show up in the next case under the same name.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
        engine::Image img = media_fixtures::quadrants(64);
        ASSERT_TRUE(writePng(dir.file("atlas.png"), 64, 64, img.pixels.data()));
    }
    void TearDown() override {
        // Frames point at textures of the other cache, so the frame cache goes first.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    testing_support::TempDir dir;
};

} // namespace

// The same trimmed, rotated frame written in each format reads the same.
TEST(SpriteSheet, EveryFormatDescribesTheSameFrame) {
    struct Case {
        int format;
        std::string frame;
    } cases[] = {
        {0, "<key>x</key><integer>2</integer><key>y</key><integer>30</integer><key>width</key><integer>28</"
            "integer>"
            "<key>height</key><integer>26</integer><key>offsetX</key><real>2</real><key>offsetY</"
            "key><real>-2</real>"
            "<key>originalWidth</key><integer>-32</integer><key>originalHeight</key><integer>-32</integer>"},
        {1, "<key>frame</key><string>{{2,30},{28,26}}</string><key>offset</key><string>{2,-2}</string>"
            "<key>sourceSize</key><string>{32,32}</string>"},
        {2, "<key>frame</key><string>{{2,30},{28,26}}</string><key>offset</key><string>{2,-2}</string>"
            "<key>rotated</key><false/><key>sourceColorRect</key><string>{{4,5},{28,26}}</string>"
            "<key>sourceSize</key><string>{32,32}</string>"},
        {3,
         "<key>textureRect</key><string>{{2,30},{28,26}}</string><key>spriteSize</key><string>{28,26}</"
         "string>"
         "<key>spriteOffset</key><string>{2,-2}</string><key>spriteSourceSize</key><string>{32,32}</string>"
         "<key>textureRotated</key><false/><key>aliases</key><array><string>alias.png</string></array>"},
    };
    for (const Case& c : cases) {
        // A new description each round keeps the frame count below from adding up over the
        // formats.
        SheetDescription sheet;
        std::string meta = "<key>format</key><integer>" + std::to_string(c.format) +
                           "</integer><key>textureFileName</key><string>atlas.png</string>";
        ASSERT_TRUE(parse(plist("<key>f.png</key><dict>" + c.frame + "</dict>", meta), sheet)) << c.format;
        // Format 3 also lists an alias, which must not count as a second frame.
        ASSERT_EQ(sheet.frames.size(), 1u) << c.format;
        const SheetFrame& f = sheet.frames[0];
        EXPECT_EQ(f.rect, Rect(2, 30, 28, 26)) << c.format;
        // The offset runs from the centre of the original picture to the centre of the trimmed
        // one, with y upwards. A 28x26 piece centred in 32x32 would start at 2,3; format 2's
        // sourceColorRect starts at 4,5, which is 2 right and 2 down, so (2,-2).
        EXPECT_EQ(f.offset, Point(2, -2)) << c.format;
        // Format 0 gives both original sides as -32, so the sign has to be dropped to reach 32.
        EXPECT_EQ(f.originalSize, Size(32, 32)) << c.format;
        // Formats 0 and 1 have no rotation key at all, so a missing key must read as not rotated,
        // like the explicit false in 2 and 3.
        EXPECT_FALSE(f.rotated) << c.format;
        EXPECT_EQ(sheet.textureFileName, "atlas.png");
    }
    // The list is well formed and only its format number is unknown, which is enough to make the
    // parse return false.
    SheetDescription bad;
    EXPECT_FALSE(parse(plist("", "<key>format</key><integer>7</integer>"), bad));
}

TEST_F(SheetTest, LoadsFramesAliasesAndRemovesBySheet) {
    media_fixtures::writeFile(
        dir.file("s.plist"),
        plist("<key>a.png</key><dict><key>textureRect</key><string>{{0,0},{16,32}}</string>"
              "<key>spriteSourceSize</key><string>{16,32}</string><key>textureRotated</key><true/>"
              "<key>aliases</key><array><string>a2.png</string></array></dict>"
              "<key>outside.png</key><dict><key>textureRect</key><string>{{60,60},{16,16}}</string></dict>"
              "<key>b.png</key><dict><key>textureRect</key><string>{{32,32},{8,8}}</string></dict>",
              "<key>format</key><integer>3</integer>"));
    std::vector<std::string> lines;
    log::setSink([&](const std::string& l) { lines.push_back(l); });
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("s.plist"); // no textureFileName: s.png, missing
    // The failed load must leave no frames behind, and must not mark the sheet as loaded, or the
    // second call below would have nothing to do.
    EXPECT_EQ(cache->getFrameCount(), 0u);
    std::rename(dir.file("atlas.png").c_str(), dir.file("s.png").c_str());
    // The first attempt looked for s.png before it existed, so remembered lookups are dropped
    // before trying again.
    FileUtils::getInstance()->purgeCachedEntries();
    cache->addSpriteFramesWithFile("s.plist");
    // The sink writes to a local vector, so it is taken off before the first assertion that can
    // leave the test early.
    log::setSink(nullptr);

    SpriteFrame* a = cache->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isRotated());
    EXPECT_EQ(a->getOriginalSize(), Size(16, 32));
    // An alias is a second name for the same frame object, not a copy.
    EXPECT_EQ(cache->getSpriteFrameByName("a2.png"), a);
    // The rectangle starts at 60 and is 16 wide and high, so it would end at 76 in a 64 pixel
    // texture. One bad frame does not cost the sheet its others: b.png, ending at 40, is still
    // there.
    EXPECT_EQ(cache->findSpriteFrame("outside.png"), nullptr) << "footprint beyond the texture is refused";
    EXPECT_NE(cache->findSpriteFrame("b.png"), nullptr);
    // Lines from both loads are gathered here, so this asks only that something was reported, not
    // which of the two problems it was.
    EXPECT_FALSE(lines.empty());

    // Removal goes by the list's name and must take the aliases as well as the frames' own names.
    cache->removeSpriteFramesFromFile("s.plist");
    EXPECT_EQ(cache->findSpriteFrame("a.png"), nullptr);
    EXPECT_EQ(cache->findSpriteFrame("a2.png"), nullptr);
    EXPECT_FALSE(cache->isSheetLoaded("s.plist"));
    cache->addSpriteFramesWithFile("s.plist");
    EXPECT_NE(cache->findSpriteFrame("a.png"), nullptr) << "a removed sheet loads again";
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getFrameCount(), 0u);
}

// Hostile or broken lists give no frames and never crash.
TEST(SpriteSheet, MalformedListsAreLenient) {
    const char* cases[] = {
        "",
        "<plist><dict><key>frames</key>",
        "<plist><array/></plist>",
        "<plist><dict><key>frames</key><dict><key>x</key><string>not a dict</string></dict></dict></plist>",
        "<plist><dict><key>frames</key><dict><key>x</key><dict><key>frame</key><string>{{-5,nan},{1e30,-2}}"
        "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></"
        "dict></plist>",
    };
    for (const char* c : cases) {
        SheetDescription sheet;
        // The return value is left unchecked on purpose of the test's scope: only the absence of
        // frames is required of these lists. The last one has a negative origin, a nan and a
        // negative height.
        parse(c, sheet);
        EXPECT_TRUE(sheet.frames.empty()) << c;
    }
    // Two hundred dicts are opened and none is closed, so the parser must get through the nesting
    // and still return false.
    std::string deep = "<plist>";
    for (int i = 0; i < 200; ++i)
        deep += "<dict><key>k</key>";
    SheetDescription sheet;
    EXPECT_FALSE(parse(deep, sheet));
}

// A page still on its way (its file empty, as a page that fetches it later leaves it): the sheet's
// frames stand at the size its list gives, draw clear, and show the picture once the file is in.
TEST_F(SheetTest, APageOnItsWayDrawsOnceItsFileIsIn) {
    const std::string frames = "<key>a.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string>"
                               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{32,32}"
                               "</string></dict>";
    // The list's own size entry is the only source for the page's dimensions while the picture has
    // no bytes.
    media_fixtures::writeFile(dir.file("late.plist"),
                              plist(frames,
                                    "<key>format</key><integer>2</integer><key>size</key><string>{64,64}"
                                    "</string><key>textureFileName</key><string>late.png</string>"));
    // The file exists but holds nothing, which differs from the missing s.png above, where the
    // sheet gave no frames.
    media_fixtures::writeFile(dir.file("late.png"), "");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("late.plist");
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png");
    ASSERT_NE(f, nullptr);
    Texture2D* page = f->getTexture();
    EXPECT_EQ(page->getContentSize(), Size(64, 64));
    const unsigned before = page->getVersion();
    // This refers to the texture's own pixels, so it is read only before the reload replaces them.
    const std::vector<std::uint8_t>& clear = page->getPixels();
    ASSERT_EQ(clear.size(), 64u * 64u * 4u);
    EXPECT_EQ(clear[3], 0) << "clear until the file is in";

    // The empty late.png is already there, and copy_file would fail without the overwrite option.
    std::filesystem::copy_file(dir.file("atlas.png"), dir.file("late.png"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(TextureCache::getInstance()->reloadArrivedFiles(), 1u);
    EXPECT_GT(page->getVersion(), before) << "a backend uploads it again";
    const engine::Image expected = media_fixtures::quadrants(64);
    // The texture pointer taken before the file came in is still the one to use: the reload fills
    // it in place.
    EXPECT_EQ(page->getPixels(), expected.pixels);
    EXPECT_EQ(TextureCache::getInstance()->reloadArrivedFiles(), 0u) << "once";
}
