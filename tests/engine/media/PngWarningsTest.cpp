// What the PNG reader has to say about a picture it still decodes goes through the engine's log.
#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace media_fixtures;

TEST(PngWarnings, ReachTheLogOncePerFileAndObeyQuiet) {
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    // A text chunk whose checksum is wrong: skipped with a remark, the picture is fine.
    const std::string text("Comment\0hello", 13);
    std::vector<std::uint8_t> png = greyPng(
        2, 2, {10, 20, 30, 40}, pngChunk("tEXt", std::vector<std::uint8_t>(text.begin(), text.end()), false));
    writeBytes(dir.file("remark.png"), png);
    writeBytes(dir.file("quiet.png"), png);

    std::vector<std::string> lines;
    log::setSink([&](const std::string& line) { lines.push_back(line); });
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        Texture2D* t = TextureCache::getInstance()->addImage("remark.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixels()[4 * 3], 40) << "decoded in spite of the remark";
        TextureCache::destroyInstance(); // decoded afresh next time
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines, std::vector<std::string>{"texture: remark.png: tEXt: CRC error"});

    log::setSink(nullptr);
    log::setQuiet(true);
    testing::internal::CaptureStderr();
    TextureCache::getInstance()->addImage("quiet.png")->getPixels();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "--quiet";
    log::setQuiet(false);
    TextureCache::destroyInstance();
}
