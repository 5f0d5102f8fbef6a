// A particle file's blend factors mean what GL makes of them on the particle's colour as written:
// with a source factor of ONE a particle whose alpha is 0 adds its colour (the glow of real
// explosion effects), with SRC_ALPHA it vanishes. Drawn by the software rasteriser and by GL.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../../engine/media/MediaFixtures.h"
#include "GpuParity.h"
#include "engine/media/ParticleFileCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "support/Harness.h"

using namespace engine;
using namespace media_fixtures;

namespace {

const Size kDesign(64.f, 64.f);
constexpr int kPixels = 64;

// One orange particle of size 24 at a time that stays where it is born, alpha as given from start
// to finish.
std::string particleFile(int source, int destination, float alpha) {
    const std::string a = std::to_string(alpha);
    return "<plist><dict>"
           "<key>maxParticles</key><integer>1</integer><key>particleLifespan</key><real>0.4</real>"
           "<key>duration</key><real>-1</real><key>emitterType</key><integer>0</integer>"
           "<key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>-1</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
           "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>" +
           a +
           "</real><key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.5</real>"
           "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>" +
           a +
           "</real><key>speed</key><real>0</real>"
           "<key>blendFuncSource</key><integer>" +
           std::to_string(source) + "</integer><key>blendFuncDestination</key><integer>" +
           std::to_string(destination) +
           "</integer><key>textureFileName</key><string>white.png</string></dict></plist>";
}

TEST(ParticleBlend, FactorsMeanWhatGlMakesOfTheColourAsWritten) {
    testing_support::Harness engineUp;
    testing_support::TempDir dir;
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    ASSERT_TRUE(writePng(dir.file("white.png"), 8, 8, solid(8, 8, kWhite).pixels.data()));
    std::string why;
    std::unique_ptr<gpu_parity::GpuSurface> gpu = gpu_parity::GpuSurface::create(kPixels, kPixels, &why);
    if (!gpu) std::printf("no GL (%s): the software half only\n", why.c_str());
    // Over a dark blue of (0, 0, 80).
    const struct {
        int source, destination;
        float alpha;
        Color4B want;
    } cases[] = {
        {1, 771, 0.f, {255, 128, 80, 255}},   // ONE, ONE_MINUS_SRC_ALPHA at alpha 0: added, a glow
        {1, 1, 0.f, {255, 128, 80, 255}},     // ONE, ONE: added whatever the alpha
        {1, 771, 0.5f, {255, 128, 40, 255}},  // the colour as written, the background half kept
        {1, 771, 1.f, {255, 128, 0, 255}},    // opaque
        {770, 771, 0.f, {0, 0, 80, 255}},     // SRC_ALPHA at alpha 0: nothing
        {770, 771, 0.5f, {128, 64, 40, 255}}, // half over
        {770, 1, 0.f, {0, 0, 80, 255}},       // additive by alpha 0: nothing
        {770, 1, 0.5f, {128, 64, 80, 255}},   // additive by half
    };
    for (const auto& c : cases) {
        const std::string name = "effect_" + std::to_string(c.source) + "_" + std::to_string(c.destination) +
                                 "_" + std::to_string(int(c.alpha * 10)) + ".plist";
        writeFile(dir.file(name), particleFile(c.source, c.destination, c.alpha));
        Random::seed(5);
        Node* root = Node::create();
        root->retain();
        root->addChild(LayerColor::create(Color4B(0, 0, 80, 255), kDesign.width, kDesign.height));
        ParticleSystem* effect = ParticleSystem::create(name.c_str());
        ASSERT_NE(effect, nullptr) << name;
        effect->setPosition(32, 32);
        root->addChild(effect);
        for (int i = 0; i < 30; ++i)
            effect->update(1.f / 60.f);
        auto centre = [](const gpu_parity::Picture& p) {
            const std::uint8_t* q =
                &p.rgba[(std::size_t(p.height / 2) * std::size_t(p.width) + std::size_t(p.width / 2)) * 4];
            return Color4B(q[0], q[1], q[2], q[3]);
        };
        const std::string what = std::to_string(c.source) + "/" + std::to_string(c.destination) +
                                 " at alpha " + std::to_string(c.alpha);
        const Color4B software = centre(gpu_parity::drawSoftware(root, kDesign, kPixels, kPixels));
        EXPECT_TRUE(near(software, c.want, 3))
            << what << ", software: " << str(software) << " want " << str(c.want);
        if (gpu) {
            const Color4B gl = centre(gpu_parity::drawGl(root, kDesign, *gpu));
            EXPECT_TRUE(near(gl, c.want, 3)) << what << ", GL: " << str(gl) << " want " << str(c.want);
        }
        root->release();
        AutoreleasePool::getInstance()->clear();
    }
    Random::unseed();
    ParticleFileCache::destroyInstance();
    TextureCache::destroyInstance();
}

} // namespace
