// The GL backend's texture life and context loss, on llvmpipe without a display.
#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "GpuParity.h"
#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureArchive.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TextureMemory.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "host/render/GlContextEgl.h"
#include "support/BatchRecorder.h"
#include "support/CountingAllocator.h"
#include "support/Harness.h"

using namespace engine;

namespace {

const Size kDesign(64.f, 64.f);
constexpr int kPixels = 64;

std::vector<std::uint8_t> pixels(int w, int h, Color4B c) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    }
    return px;
}

Sprite* spriteAt(Texture2D* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(x, y);
    return s;
}

class GlesBackendTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        gpu = gpu_parity::GpuSurface::create(kPixels, kPixels, &why);
        if (!gpu) GTEST_SKIP() << why;
        gpu->backend().setDesignSize(kDesign);
        root = Node::create();
        root->retain();
    }
    void TearDown() override {
        if (root) root->release();
        AutoreleasePool::getInstance()->clear();
        gpu.reset();
    }
    gpu_parity::Picture frame() { return gpu_parity::drawGl(root, kDesign, *gpu); }
    Color4B at(const gpu_parity::Picture& p, int x, int yUp) const {
        const std::uint8_t* q = &p.rgba[(std::size_t(p.height - 1 - yUp) * p.width + x) * 4];
        return Color4B(q[0], q[1], q[2], q[3]);
    }

    testing_support::Harness engineUp;
    std::unique_ptr<gpu_parity::GpuSurface> gpu;
    Node* root = nullptr;
};

} // namespace

// A texture is decoded and uploaded only when first drawn; a steady frame uploads nothing and the
// backend allocates nothing for it.
TEST_F(GlesBackendTest, UploadsOnFirstDrawOnlyAndSteadyFramesAllocateNothing) {
    Texture2D* lazy = Texture2D::newDeferred(8, 8, [](Image& image) {
        image.width = image.height = 8;
        image.pixels = pixels(8, 8, Color4B(0, 200, 0, 255));
        return true;
    });
    Sprite* hidden = spriteAt(lazy, 10, 10);
    lazy->release();
    hidden->setVisible(false);
    root->addChild(hidden);
    root->addChild(
        spriteAt(Texture2D::createWithPixels(4, 4, pixels(4, 4, Color4B(200, 0, 0, 255)), true), 40, 40));
    frame();
    EXPECT_FALSE(lazy->isDecoded()) << "an undrawn texture stays encoded";
    EXPECT_EQ(gpu->backend().textureUploads(), 1u);

    hidden->setVisible(true);
    const gpu_parity::Picture p = frame();
    EXPECT_TRUE(lazy->isDecoded());
    EXPECT_EQ(gpu->backend().textureUploads(), 2u);
    EXPECT_EQ(at(p, 12, 12), Color4B(0, 200, 0, 255));

    testing_support::BatchRecorder recorder;
    gpu_parity::drawTree(root, recorder, kDesign);
    recorder.replay(gpu->backend());
    counting_allocator::start();
    recorder.replay(gpu->backend());
    counting_allocator::stop();
    EXPECT_EQ(counting_allocator::allocations.load(), 0u);
    EXPECT_EQ(gpu->backend().textureUploads(), 2u);
    EXPECT_EQ(gpu->backend().lastFrameDrawCalls(), recorder.batches.size());
}

// A changed texture uploads again; a released one gives its GL name back.
TEST_F(GlesBackendTest, ChangedTexturesUploadAgainAndReleasedOnesDeleteTheirName) {
    Texture2D* t = Texture2D::createWithPixels(4, 4, pixels(4, 4, Color4B(0, 0, 200, 255)), true);
    Sprite* s = spriteAt(t, 0, 0);
    root->addChild(s);
    frame();
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    ASSERT_NE(name, 0);
    EXPECT_EQ(glIsTexture(GLuint(name)), GL_TRUE);
    t->updatePixels(4, 4, pixels(4, 4, Color4B(200, 200, 0, 255)), true);
    EXPECT_EQ(at(frame(), 1, 1), Color4B(200, 200, 0, 255));
    EXPECT_EQ(gpu->backend().textureUploads(), 2u);
    EXPECT_EQ(gpu->backend().residentTextures(), 1u);

    root->removeAllChildren();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(gpu->backend().residentTextures(), 0u);
    EXPECT_EQ(glIsTexture(GLuint(name)), GL_FALSE);
}

// The context goes away (a recreated surface): every live texture uploads again into the new one
// and the frame comes out the same; a texture released later leaves the new context's names alone.
TEST_F(GlesBackendTest, ANewContextGetsEveryTextureBackAndTheSameFrame) {
    // Drawn first, then kept by the test alone: its old name is the one the new context gives the
    // first square.
    Texture2D* gone = Texture2D::newWithPixels(2, 2, pixels(2, 2, Color4B::WHITE), true);
    Sprite* once = spriteAt(gone, 30, 0);
    root->addChild(once);
    frame();
    root->addChild(LayerColor::create(Color4B(30, 40, 50, 255), 64, 64));
    root->addChild(
        spriteAt(Texture2D::createWithPixels(8, 8, pixels(8, 8, Color4B(250, 120, 0, 255)), true), 8, 8));
    root->addChild(
        spriteAt(Texture2D::createWithPixels(4, 4, pixels(4, 4, Color4B(0, 0, 250, 255)), true), 40, 40));
    root->removeChild(once, true);
    AutoreleasePool::getInstance()->clear();
    const gpu_parity::Picture before = frame();
    EXPECT_EQ(gpu->backend().textureUploads(), 3u);

    std::string why;
    ASSERT_TRUE(gpu->recreateContext(&why)) << why;
    const gpu_parity::Picture after = frame();
    EXPECT_EQ(gpu->backend().textureUploads(), 5u) << "both squares upload again";
    gone->release();
    EXPECT_EQ(gpu->backend().residentTextures(), 2u);
    const gpu_parity::Picture later = frame();
    EXPECT_EQ(gpu_parity::compare(before, after, 0).differing, 0u);
    EXPECT_EQ(gpu_parity::compare(before, later, 0).differing, 0u);
}

// Pictures from files (a PNG, an archive) keep no decoded copy once GL holds them; a lost context
// decodes them again from their files and the frame comes out the same, byte for byte. A texture
// made from pixels, which no file can give back, keeps its copy.
TEST_F(GlesBackendTest, FilePicturesDropTheirDecodedCopyAndReloadFromTheFileForANewContext) {
    const std::uint32_t key[4] = {1, 2, 3, 4};
    TextureCache::setArchiveKey(key[0], key[1], key[2], key[3]);
    testing_support::TempDir dir;
    Image stripes;
    stripes.width = stripes.height = 8;
    stripes.pixels.resize(8 * 8 * 4);
    for (std::size_t i = 0; i < stripes.pixels.size(); i += 4) {
        const std::size_t x = (i / 4) % 8;
        stripes.pixels[i] = std::uint8_t(x * 30), stripes.pixels[i + 1] = 90, stripes.pixels[i + 2] = 200;
        stripes.pixels[i + 3] = x < 6 ? 255 : 128;
    }
    ASSERT_TRUE(writePng(dir.file("plain.png"), 8, 8, stripes.pixels.data()));
    std::FILE* f = std::fopen(dir.file("plain.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> png(1 << 16);
    png.resize(std::fread(png.data(), 1, png.size(), f));
    std::fclose(f);
    const std::vector<std::uint8_t> archive = encodeTextureArchive(png.data(), png.size(), key);
    std::FILE* out = std::fopen(dir.file("packed.sst").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(archive.data(), 1, archive.size(), out);
    std::fclose(out);
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});

    Texture2D* plain = TextureCache::getInstance()->addImage("plain.png");
    Texture2D* packed = TextureCache::getInstance()->addImage("packed.sst");
    Texture2D* made = Texture2D::createWithPixels(4, 4, pixels(4, 4, Color4B(250, 120, 0, 255)), true);
    ASSERT_TRUE(plain && packed && made);
    root->addChild(LayerColor::create(Color4B(30, 40, 50, 255), 64, 64));
    for (auto [t, x, scale] :
         {std::tuple{plain, 2.f, 3.f}, std::tuple{packed, 30.f, 3.5f}, std::tuple{made, 8.f, 2.f}}) {
        Sprite* s = spriteAt(t, x, x);
        s->setScale(scale);
        root->addChild(s);
    }
    const std::size_t decodedBefore = TextureMemory::decodedBytes();
    const std::size_t uploadedBefore = TextureMemory::uploadedBytes();
    const gpu_parity::Picture before = frame();
    EXPECT_FALSE(plain->isDecoded());
    EXPECT_FALSE(packed->isDecoded());
    EXPECT_TRUE(made->isDecoded()) << "no file gives it back";
    EXPECT_EQ(TextureMemory::decodedBytes(), decodedBefore) << "the file pictures were decoded and let go";
    EXPECT_EQ(TextureMemory::uploadedBytes() - uploadedBefore, std::size_t(8 * 8 * 4 * 2 + 4 * 4 * 4));

    std::string why;
    ASSERT_TRUE(gpu->recreateContext(&why)) << why;
    EXPECT_EQ(TextureMemory::uploadedBytes(), uploadedBefore) << "the old context took its storage along";
    const gpu_parity::Picture after = frame();
    EXPECT_EQ(gpu_parity::compare(before, after, 0).differing, 0u);
    EXPECT_FALSE(plain->isDecoded());
    EXPECT_EQ(TextureMemory::decodedBytes(), decodedBefore);
    EXPECT_EQ(TextureMemory::uploadedBytes() - uploadedBefore, std::size_t(8 * 8 * 4 * 2 + 4 * 4 * 4));
    // Read on the CPU again (a software draw, a picture test): the pixels come back as they were.
    Texture2D* again = Texture2D::newWithImage(stripes, true);
    EXPECT_EQ(plain->getPixels(), again->getPixels());
    EXPECT_EQ(packed->getPixels(), again->getPixels());
    again->release();
    TextureCache::destroyInstance();
}

// Uploaded ahead in bands between frames, in part or whole, a texture draws as one uploaded at its
// draw, and its first draw uploads no more than what the bands left.
TEST_F(GlesBackendTest, ATextureUploadedAheadInBandsDrawsAsOneUploadedAtItsDraw) {
    auto rows = [] {
        std::vector<std::uint8_t> px(16 * 16 * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const std::size_t y = i / (16 * 4);
            px[i] = std::uint8_t(y * 15), px[i + 1] = std::uint8_t(255 - y * 9), px[i + 2] = 40,
            px[i + 3] = 255;
        }
        return Texture2D::createWithPixels(16, 16, px, true);
    };
    auto drawn = [&](Texture2D* t) {
        root->removeAllChildren();
        Sprite* s = spriteAt(t, 4, 4);
        s->setScale(3.f);
        root->addChild(s);
        return frame();
    };
    GlesBackend& gl = gpu->backend();
    const gpu_parity::Picture atDraw = drawn(rows());
    ASSERT_EQ(gl.textureUploads(), 1u);

    Texture2D* whole = rows();
    int calls = 0;
    for (bool ready = false; !ready; ++calls) {
        std::size_t budget = 3 * 16 * 4;
        ready = gl.prepareTexture(whole, budget);
        EXPECT_EQ(budget, ready ? 2u * 16 * 4 : 0u) << "the last band is one row";
    }
    EXPECT_EQ(calls, 6) << "16 rows, 3 a band";
    EXPECT_EQ(gl.textureUploads(), 2u);
    EXPECT_EQ(gpu_parity::compare(atDraw, drawn(whole), 0).differing, 0u);
    EXPECT_EQ(gl.textureUploads(), 2u) << "nothing left for the draw";

    Texture2D* half = rows();
    std::size_t budget = 8 * 16 * 4;
    EXPECT_FALSE(gl.prepareTexture(half, budget));
    EXPECT_EQ(gpu_parity::compare(atDraw, drawn(half), 0).differing, 0u) << "the rest went at the draw";
    EXPECT_EQ(gl.textureUploads(), 3u);

    // Changed after its upload ahead: the draw shows the new pixels.
    Texture2D* changed = rows();
    budget = 1 << 20;
    EXPECT_TRUE(gl.prepareTexture(changed, budget));
    changed->updatePixels(16, 16, pixels(16, 16, Color4B(0, 0, 250, 255)), true);
    EXPECT_EQ(at(drawn(changed), 10, 10), Color4B(0, 0, 250, 255));
}

// A texture beyond the GL limit is named once and draws transparent; the rest draws on.
TEST_F(GlesBackendTest, ATextureLargerThanGlAllowsDrawsTransparent) {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    ASSERT_GT(max, 0);
    std::vector<std::string> lines;
    log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    Texture2D* wide = Texture2D::createWithPixels(max + 1, 1, pixels(max + 1, 1, Color4B::WHITE), true);
    wide->setPath("/assets/too_wide.png");
    Sprite* s = spriteAt(wide, 0, 0);
    s->setScaleX(64.f / float(max + 1));
    s->setScaleY(30.f);
    root->addChild(s);
    root->addChild(
        spriteAt(Texture2D::createWithPixels(4, 4, pixels(4, 4, Color4B(0, 250, 0, 255)), true), 50, 50));
    frame();
    const gpu_parity::Picture p = frame();
    log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("too_wide.png"), std::string::npos) << lines[0];
    EXPECT_EQ(at(p, 10, 10), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(p, 51, 51), Color4B(0, 250, 0, 255));
}

// With no context current nothing is drawn and nothing breaks; one line says why.
TEST(GlesBackendWithoutContext, SaysSoOnceAndDrawsNothing) {
    std::vector<std::string> lines;
    log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    GlesBackend backend;
    EXPECT_FALSE(backend.initContext());
    backend.setSurfaceSize(32, 32);
    Renderer renderer;
    renderer.setBackend(&backend);
    Vertex quad[4];
    renderer.beginFrame();
    renderer.addQuad(nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quad);
    renderer.endFrame();
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    EXPECT_FALSE(backend.readPixels(w, h, px));
    log::setSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}
