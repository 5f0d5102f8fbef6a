// The window backend (on the headless video driver) and the host's off-screen surface.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "host/Surface.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/render/DesktopSurface.h"

using namespace engine;
using namespace media_fixtures;

TEST_F(RenderTest, WindowBackendDrawsLetterBoxedQuads) {
    // SDL reads this variable when the video subsystem starts, so it has to be set before
    // SDL_InitSubSystem.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 200, 100, 0);
    if (!window) GTEST_SKIP() << SDL_GetError();
    Texture2D* kept = texture(quadrants(8));
    // The extra reference keeps the texture alive past the backend's scope, so that its handle can
    // be looked at after the backend is gone.
    kept->retain();
    {
        // The inner scope destroys the backend before the window it draws to.
        SdlWindowBackend backend(window, false);
        ASSERT_TRUE(backend.isValid());
        // SDL leaves the back buffer undefined after a present, so the frame is held back for
        // readPixels.
        backend.setPresentOnEndFrame(false);
        renderer.setBackend(&backend);
        Sprite* s = Sprite::createWithTexture(kept);
        s->setAnchorPoint(Point(0, 0));
        s->setScale(100.f / 8.f);
        root->addChild(s);
        draw();
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(backend.readPixels(w, h, px));
        ASSERT_EQ(w, 200);
        auto pixel = [&](int x, int y) {
            // Four bytes a pixel in rows of w: pixel (60, 20) starts at byte (20 * 200 + 60) * 4 =
            // 16240.
            const std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            return Color4B(p[0], p[1], p[2], p[3]);
        };
        // The 100 x 100 design sits in the middle of the 200 x 100 window.
        EXPECT_TRUE(near(pixel(25, 50), kBlack, 2)) << str(pixel(25, 50));
        // The bars are 50 pixels wide, so x 60 is design x 10 and x 140 is design x 90, one in
        // each half of the picture.
        EXPECT_TRUE(near(pixel(60, 20), kRed, 8)) << str(pixel(60, 20));
        EXPECT_TRUE(near(pixel(140, 20), kGreen, 8)) << str(pixel(140, 20));
        EXPECT_TRUE(near(pixel(60, 80), kBlue, 8)) << str(pixel(60, 80));
        // The fixture's renderer outlives this scope and must not keep a pointer to the local
        // backend. Clearing the children and the pool as well lets go of the scene while the
        // backend still exists; only the reference taken above keeps the texture and its upload.
        renderer.setBackend(&surface);
        root->removeAllChildren();
        AutoreleasePool::getInstance()->clear();
        EXPECT_NE(kept->backendHandle, nullptr);
    }
    // A texture that outlives the backend forgets its upload instead of freeing it twice.
    EXPECT_EQ(kept->backendHandle, nullptr);
    kept->release();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Uploaded ahead while the frame's budget lasts, a texture draws as one uploaded at its draw.
TEST_F(RenderTest, WindowBackendUploadsAheadWithinTheFramesBudget) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 100, 100, 0);
    if (!window) GTEST_SKIP() << SDL_GetError();
    {
        SdlWindowBackend backend(window, false);
        ASSERT_TRUE(backend.isValid());
        backend.setPresentOnEndFrame(false);
        renderer.setBackend(&backend);
        // Shows one texture alone over the whole design and returns the pixels. The previous
        // sprite goes first, so two calls differ in nothing but the texture.
        auto picture = [&](Texture2D* t) {
            root->removeAllChildren();
            Sprite* s = Sprite::createWithTexture(t);
            s->setAnchorPoint(Point(0, 0));
            s->setScale(100.f / 8.f);
            root->addChild(s);
            draw();
            int w = 0, h = 0;
            std::vector<std::uint8_t> px;
            EXPECT_TRUE(backend.readPixels(w, h, px));
            return px;
        };
        Texture2D* ahead = texture(quadrants(8));
        Texture2D* waiting = texture(quadrants(8));
        // An 8 x 8 texture takes 256 bytes and the budget is 255. It is uploaded all the same, and
        // the budget stops at 0 instead of wrapping around, which in a size_t would leave a huge
        // allowance.
        std::size_t budget = 8 * 8 * 4 - 1;
        EXPECT_TRUE(backend.prepareTexture(ahead, budget)) << "whole while budget is left";
        EXPECT_EQ(budget, 0u);
        EXPECT_NE(ahead->backendHandle, nullptr);
        EXPECT_FALSE(backend.prepareTexture(waiting, budget)) << "the next one waits for the next frame";
        EXPECT_EQ(waiting->backendHandle, nullptr);
        // The second texture still has no upload here, so drawing it takes the path of an upload
        // at the draw.
        EXPECT_EQ(picture(ahead), picture(waiting));
        // Put back before the local backend is destroyed, as the renderer lives on.
        renderer.setBackend(&surface);
        root->removeAllChildren();
        AutoreleasePool::getInstance()->clear();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Nothing is drawn between beginFrame and endFrame: the test is about which files appear, under
// which names and in what size. The number given to endFrame names the picture, padded to six
// digits. With every at 2, frames 1 to 4 leave files for 2 and 4, and the frames folder, which the
// test does not make, has to come into being with them.
TEST(OffscreenSurface, WritesNumberedFramesAndTheLastOne) {
    testing_support::TempDir dir;
    const host::HostScreen screen;
    host::SurfaceOptions o;
    o.headless = true;
    o.width = 40;
    o.height = 60;
    o.pictures.every = 2;
    o.pictures.outDir = dir.file("frames");
    o.pictures.screenshot = dir.file("last.png");
    std::string error;
    std::unique_ptr<host::Surface> t = host::createDesktopSurface(o, screen, &error);
    ASSERT_NE(t, nullptr) << error;
    ASSERT_NE(t->backend(), nullptr);
    for (std::uint64_t f = 1; f <= 4; ++f) {
        t->beginFrame();
        t->endFrame(f);
    }
    EXPECT_TRUE(t->finish(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("frames/frame_000001.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("frames/frame_000002.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("frames/frame_000004.png")));
    std::vector<std::uint8_t> png = readBytes(dir.file("last.png"));
    engine::Image img;
    ASSERT_TRUE(decodeImage(png.data(), png.size(), img));
    EXPECT_EQ(img.width, 40);
    EXPECT_EQ(img.height, 60);

    // A screenshot that cannot be written fails the run with a reason.
    host::SurfaceOptions bad = o;
    bad.pictures.every = 0;
    bad.pictures.screenshot = dir.file("no/such/folder/x.png");
    // The unwritable path does not stop the surface from being made; the failure comes out of
    // finish, even with no frame drawn.
    std::unique_ptr<host::Surface> t2 = host::createDesktopSurface(bad, screen, &error);
    ASSERT_NE(t2, nullptr);
    // Emptied so that the text found below can only come from finish.
    error.clear();
    EXPECT_FALSE(t2->finish(&error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
    // Headless without pictures draws nothing, unless a renderer is asked for; a bad size is refused.
    host::SurfaceOptions plain;
    plain.headless = true;
    // The surface itself exists and only its backend is null. The temporary unique_ptr lives to
    // the end of the whole expression, so the backend is compared while its owner is alive.
    EXPECT_EQ(host::createDesktopSurface(plain, screen, &error)->backend(), nullptr);
    plain.renderer = "software";
    EXPECT_NE(host::createDesktopSurface(plain, screen, &error)->backend(), nullptr);
    // Back to no renderer, so the zero width is what differs from the first case.
    plain.renderer.clear();
    plain.width = 0;
    EXPECT_EQ(host::createDesktopSurface(plain, screen, &error), nullptr);
}

// A frame dimmed by a translucent layer, as every popup dims the screen behind it, is written as
// an opaque picture by either headless renderer, as a window shows it.
TEST(HeadlessScreenshots, ADimmedFrameIsOpaqueWithEitherRenderer) {
    testing_support::TempDir dir;
    const host::HostScreen screen;
    for (const char* renderer : {"software", "gl"}) {
        SCOPED_TRACE(renderer);
        host::SurfaceOptions o;
        o.headless = true;
        o.renderer = renderer;
        o.width = 60;
        o.height = 80;
        o.pictures.screenshot = dir.file(std::string(renderer) + ".png");
        std::string error;
        std::unique_ptr<host::Surface> t = host::createDesktopSurface(o, screen, &error);
        ASSERT_NE(t, nullptr) << error;
        auto* effects = dynamic_cast<host::ScreenEffectsBackend*>(t->backend());
        ASSERT_NE(effects, nullptr);
        // Asking for gl can still give a working surface with another backend inside, so the type
        // of the inner one decides whether there is a GL half to check.
        if (o.renderer == "gl" && !dynamic_cast<engine::GlesBackend*>(effects->inner())) {
            std::printf("no GL on this machine: the GL half is left out\n");
            continue;
        }
        t->beginFrame();
        t->backend()->setDesignSize(Size(60, 80));
        Node* root = Node::create();
        // Held by hand until the release after finish, since the pool is cleared at the end of
        // each round.
        root->retain();
        Sprite* white = Sprite::createWithTexture(texture(solid(4, 4, kWhite)));
        white->setAnchorPoint(Point(0, 0));
        // 4 x 20 = 80 points a side, enough to cover the 60 x 80 design.
        white->setScale(20.f);
        root->addChild(white);
        // Covers the left 30 of 60 columns, so one picture holds a dimmed half and an untouched
        // one.
        root->addChild(LayerColor::create(Color4B(0, 0, 0, 150), 30, 80));
        Renderer frame;
        frame.setBackend(t->backend());
        frame.beginFrame();
        root->visit(&frame, AffineTransform::identity());
        frame.endFrame();
        t->endFrame(1);
        // The screenshot is read back below, so finish has to come first.
        ASSERT_TRUE(t->finish(&error)) << error;
        root->release();
        AutoreleasePool::getInstance()->clear();

        const std::vector<std::uint8_t> png = readBytes(o.pictures.screenshot);
        Image shot;
        ASSERT_TRUE(decodeImage(png.data(), png.size(), shot));
        int translucent = 0;
        // Starts at byte 3, the alpha of the first pixel, and steps over whole pixels.
        for (std::size_t i = 3; i < shot.pixels.size(); i += 4)
            translucent += shot.pixels[i] != 255;
        EXPECT_EQ(translucent, 0) << "of " << shot.pixels.size() / 4 << " pixels";
        auto at = [&](int x, int y) {
            const std::uint8_t* p = &shot.pixels[(std::size_t(y) * shot.width + x) * 4];
            return Color4B(p[0], p[1], p[2], p[3]);
        };
        // White under the layer keeps 105 of 255; beside it, white.
        EXPECT_TRUE(near(at(10, 40), Color4B(105, 105, 105, 255))) << str(at(10, 40));
        EXPECT_TRUE(near(at(50, 40), kWhite)) << str(at(50, 40));
    }
}
