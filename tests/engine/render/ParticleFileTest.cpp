// Particle files as authoring tools write them: emitters placed on a canvas, TIFF textures.
#include <gtest/gtest.h>

#include "../media/TiffFixtures.h"
#include "RenderFixture.h"
#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/media/ParticleFileCache.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace media_fixtures;

namespace {

// Particles of size 6 that keep their colour and stay where they are born, a second each.
std::string emitterFile(int emitterType, const std::string& more) {
    // The caller's keys in `more` land inside the same dictionary, so each test supplies its own
    // texture and source position there. Speed and both radii are 0, which leaves particles on the
    // emitter for types 0 and 1 alike, and a test can therefore read the pixel at the emitter's
    // centre.
    return "<plist><dict>"
           "<key>maxParticles</key><integer>30</integer><key>particleLifespan</key><real>1</real>"
           "<key>duration</key><real>-1</real><key>emitterType</key><integer>" +
           std::to_string(emitterType) +
           "</integer><key>startParticleSize</key><real>6</real><key>finishParticleSize</key><real>-1</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
           "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
           "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
           "<key>speed</key><real>0</real><key>maxRadius</key><real>0</real><key>minRadius</key><real>0</"
           "real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>771</"
           "integer>" +
           more + "</dict></plist>";
}

} // namespace

// Gives each test its own directory on the search path, a captured log and a fixed random seed.
// These settings live in process-wide objects that outlast the fixture, so the destructor has to
// undo them.
class ParticleFile : public RenderTest {
protected:
    ParticleFile() {
        FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
        log::setSink([this](const std::string& line) { lines.push_back(line); });
        Random::seed(3);
    }
    ~ParticleFile() override {
        // The sink holds `this` and writes to `lines`, so it must go before the members are
        // destroyed.
        log::setSink(nullptr);
        Random::unseed();
        // Tests reuse file names such as white.png in different directories, so cached results
        // must not carry over to the next test.
        ParticleFileCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    // The emitter of a file, placed at (50, 50) and run for half a second.
    ParticleSystem* run(const std::string& name) {
        // This sets the position after loading, so it replaces whatever source position the file
        // gave. Callers use the returned pointer only until they empty `root`.
        ParticleSystem* p = ParticleSystem::create(name.c_str());
        p->setPosition(50, 50);
        root->addChild(p);
        // Thirty steps of 1/60 make half a second, less than the one-second lifespan, so particles
        // born here are still alive when the test draws.
        for (int i = 0; i < 30; ++i)
            p->update(1.f / 60.f);
        return p;
    }
    testing_support::TempDir dir;
    // Log output since the fixture was built; tests expect it empty or compare the exact text.
    std::vector<std::string> lines;
};

TEST_F(ParticleFile, ACanvasSourcePositionPlacesTheEmitterNotItsParticles) {
    ASSERT_TRUE(writePng(dir.file("white.png"), 4, 4, solid(4, 4, kWhite).pixels.data()));
    const std::string canvas =
        "<key>sourcePositionx</key><real>432</real><key>sourcePositiony</key><real>83.5</real>"
        "<key>textureFileName</key><string>white.png</string>";
    for (int type : {0, 1}) {
        // Each type gets its own file name, so the second pass cannot be handed the first pass's
        // cached file.
        const std::string name = "fire" + std::to_string(type) + ".plist";
        writeFile(dir.file(name), emitterFile(type, canvas));
        // Created directly because run() would overwrite the position being checked.
        ParticleSystem* p = ParticleSystem::create(name.c_str());
        EXPECT_EQ(p->getPosition(), Point(432, 83.5f))
            << "emitter type " << type << " stands where the tool put it";
        root->removeAllChildren();
        run(name);
        draw();
        // If the source position also shifted the particles, they would appear around (482, 133.5)
        // and this point would stay empty.
        expectAt(50, 50, kWhite,
                 "emitter type " + std::to_string(type) + ": particles at the placed emitter");
        root->removeAllChildren();
    }
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(ParticleFile, EmbeddedTiffTexturesDecodeAndRefusedOnesFallBackWithOneLine) {
    const Color4B orange(255, 128, 0, 255);
    std::vector<std::uint8_t> tiff = tiffBytes(solid(4, 4, orange), TiffLayout{false, COMPRESSION_LZW});
    ASSERT_FALSE(tiff.empty());
    // Twelve bytes hold the 8-byte TIFF header and little more, so the gzip and base64 layers
    // unpack correctly and only the picture inside is incomplete.
    std::vector<std::uint8_t> cut(tiff.begin(), tiff.begin() + 12);
    auto embedded = [](const std::vector<std::uint8_t>& picture) {
        return "<key>textureImageData</key><string>" + base64(gzip(picture, true)) + "</string>";
    };
    writeFile(dir.file("tiff.plist"), emitterFile(0, embedded(tiff)));
    writeFile(dir.file("cut.plist"), emitterFile(0, embedded(cut)));
    // Capturing starts before either file is loaded, so the final check covers the good picture as
    // well as the refused one.
    testing::internal::CaptureStderr();

    ParticleSystem* p = run("tiff.plist");
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4) << "the file's own texture, not the stand-in dot";
    draw();
    expectAt(50, 50, orange, "particles drawn with the TIFF");
    EXPECT_TRUE(lines.empty()) << lines.front();

    root->removeAllChildren();
    ParticleSystem* refused = run("cut.plist");
    ASSERT_NE(refused->getTexture(), nullptr);
    EXPECT_EQ(refused->getTexture()->getPixelsWide(), 16) << "the stand-in dot";
    // Stops the test here if nothing was logged, since the next line indexes the vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "particles: no usable texture in cut.plist");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the TIFF reader says nothing of its own";
}

// A file naming a frame of a loaded sheet draws each particle with that frame, upright, rotated or
// trimmed as a sprite shows it, from the sheet's texture; an additive emitter then shares one batch
// with the sheet's sprites and still adds its light. Without the frame the embedded picture serves.
TEST_F(ParticleFile, FramesOfALoadedSheetDrawAsSpritesShowThem) {
    // The page: the quadrants upright, the same stored turned 90 degrees clockwise, and grey.
    const Image upright = quadrants(8);
    const Color4B grey(100, 100, 100, 255);
    // Three cells of 8 by 8 texels side by side: upright at x 0 to 7, turned at 8 to 15, grey at
    // 16 to 23.
    Image page = makeImage(24, 8, [&upright, grey](int x, int y) {
        auto texel = [&upright](int u, int v) {
            const std::uint8_t* p = &upright.pixels[(std::size_t(v) * 8 + u) * 4];
            return Color4B(p[0], p[1], p[2], p[3]);
        };
        if (x < 8) return texel(x, y);
        // Page texel (15, 0) reads (0, 0), so the picture's top left lands at the cell's top
        // right; (8, 0) reads (0, 7), the bottom left.
        if (x < 16) return texel(y, 7 - (x - 8));
        return grey;
    });
    Texture2D* sheet = texture(page);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 8, 8)), "upright.png");
    frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(8, 0, 8, 8), true), "rotated.png");
    // An 8 by 8 region centred in a 16 by 16 original: a 40-point particle shows it only 20 points
    // wide, hence the half side of 10 below.
    frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 8, 8), false, Point(), Size(16, 16)),
                           "trimmed.png");
    // The embedded picture is plain green, so using it in place of the frame would spoil the
    // quadrant colours.
    auto file = [](const std::string& frame, bool additive) {
        std::string f = emitterFile(
            0, "<key>textureFileName</key><string>" + frame + "</string><key>textureImageData</key><string>" +
                   base64(gzip(tiffBytes(solid(4, 4, kGreen), TiffLayout{false, COMPRESSION_LZW}), true)) +
                   "</string>");
        // The text must match emitterFile() exactly: if find() misses, replace() throws. The
        // trailing "<" makes the match cover the whole number.
        auto swap = [&f](const std::string& from, const std::string& to) {
            f.replace(f.find(from), from.size(), to);
        };
        swap("startParticleSize</key><real>6<", "startParticleSize</key><real>40<");
        if (additive)
            swap("blendFuncDestination</key><integer>771<", "blendFuncDestination</key><integer>1<");
        return f;
    };
    struct Case {
        const char* frame;
        float half; // half the picture's side, in points
    };
    for (const Case& c : {Case{"upright.png", 20}, Case{"rotated.png", 20}, Case{"trimmed.png", 10}}) {
        SCOPED_TRACE(c.frame);
        writeFile(dir.file("emitter.plist"), file(c.frame, false));
        // Every case rewrites emitter.plist, so the cached copy of the previous one has to be
        // dropped first.
        ParticleFileCache::destroyInstance();
        root->removeAllChildren();
        ParticleSystem* p = run("emitter.plist");
        EXPECT_EQ(p->getTexture(), sheet);
        draw();
        // Samples the middle of each quadrant: 10 points from the centre for a half side of 20, 5
        // for the trimmed frame.
        const int in = int(c.half / 2);
        expectAt(50 - in, 50 + in, kRed, "top left");
        expectAt(50 + in, 50 + in, kGreen, "top right");
        expectAt(50 - in, 50 - in, kBlue, "bottom left");
        expectAt(50 + in, 50 - in, kWhite, "bottom right");
        // For the trimmed frame this is x = 37, which an untrimmed 40-point picture, spanning 30
        // to 70, would cover.
        expectAt(50 - int(c.half) - 3, 50, kNone, "outside the picture");
    }

    writeFile(dir.file("glow.plist"), file("upright.png", true));
    ParticleFileCache::destroyInstance();
    root->removeAllChildren();
    Sprite* ground = Sprite::createWithTexture(sheet, Rect(16, 0, 8, 8));
    // Eight texels scaled by 13 give 104 points, enough to put grey behind the points sampled
    // below.
    ground->setScale(13.f);
    ground->setPosition(50, 50);
    root->addChild(ground);
    run("glow.plist");
    // Added after the emitter, so the additive particles sit between two ordinary sprites and a
    // break on either side would raise the draw count.
    Sprite* corner = Sprite::createWithTexture(sheet, Rect(0, 0, 8, 8));
    corner->setPosition(5, 5);
    root->addChild(corner);
    draw();
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 1u) << "sprites and the additive emitter in one batch";
    // Red saturates at 255 while green and blue stay at the ground's 100, so the result does not
    // depend on how many particles overlap.
    expectAt(40, 60, Color4B(255, 100, 100, 255), "red light added to grey");
    expectAt(60, 40, kWhite, "white light saturates");
    expectAt(50, 20, grey, "the ground beside");

    // The file on disk is unchanged; removing the frame and the cached file makes the next load
    // resolve its texture again.
    frames->removeSpriteFrameByName("upright.png");
    ParticleFileCache::destroyInstance();
    root->removeAllChildren();
    ParticleSystem* plain = run("glow.plist");
    EXPECT_NE(plain->getTexture(), sheet);
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 4) << "the embedded picture without the frame";
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// A file that carries an older copy of itself after its closing tag draws, and says once that the
// rest was not read, however many emitters use it.
TEST_F(ParticleFile, BytesAfterTheClosingTagAreLeftWithOneLine) {
    ASSERT_TRUE(writePng(dir.file("white.png"), 4, 4, solid(4, 4, kWhite).pixels.data()));
    const std::string document = emitterFile(0, "<key>textureFileName</key><string>white.png</string>");
    // The tail is a newline plus half the document, which is where size / 2 + 1 in the expected
    // message comes from: 501 bytes for a document of 1000.
    writeFile(dir.file("boom.plist"), document + "\n" + document.substr(0, document.size() / 2));
    run("boom.plist");
    // The cache is kept between the two runs, so the second emitter must add no line of its own.
    run("boom.plist");
    draw();
    expectAt(50, 50, kWhite, "the emitter draws");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "particles: boom.plist: the " + std::to_string(document.size() / 2 + 1) +
                            " bytes after its closing </plist> were not read");
}
