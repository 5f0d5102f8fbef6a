// A busy frame: 3000 sprites from four sheets and 20 particle systems, drawn in the game's
// design resolution. Visit + batching with the null backend, and software drawing at 414 x 736.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The constructor builds the whole node tree once, and frame() then draws the same unchanged tree
// on each call, so repeated frames cost comparable work. The struct holds one reference on root,
// given up in the destructor; layers, sprites and particle systems hang below it.
struct BusyScene {
    Node* root = nullptr;
    std::size_t particles = 0;

    BusyScene() {
        // Seeding comes before the first intInRange call, so the sprites land on the same
        // positions in each run and timings can be compared.
        Random::seed(42);
        root = Node::create();
        // This reference keeps the tree alive when the pool is cleared at the end of the
        // constructor.
        root->retain();
        for (int sheet = 0; sheet < 4; ++sheet) {
            std::vector<std::uint8_t> px(256 * 256 * 4);
            for (std::size_t i = 0; i < px.size(); i += 4) {
                // A row is 256 * 4 = 1024 bytes, so i / 1024 is the row number, 0 to 255. Red
                // tells the sheets apart: 40, 90, 140, 190.
                px[i] = std::uint8_t(40 + sheet * 50), px[i + 1] = std::uint8_t(i / 1024), px[i + 2] = 128;
                // Pixels 0, 7, 14 and so on are fully transparent, the others opaque.
                px[i + 3] = (i / 4) % 7 == 0 ? 0 : 255;
            }
            Texture2D* t = Texture2D::createWithPixels(256, 256, std::move(px), true);
            Node* layer = Node::create();
            root->addChild(layer);
            for (int i = 0; i < 750; ++i) {
                // Picks a cell of a 4 x 4 grid with 64-pixel cells; i = 1 gives (64, 192). The
                // largest offset plus the 60-pixel rect is 252, inside the sheet.
                float fx = float((i * 37) % 4) * 64.f, fy = float((i * 11) % 4) * 64.f;
                Sprite* s = Sprite::createWithSpriteFrame(
                    SpriteFrame::create(t, Rect(fx, fy, 60, 60), i % 5 == 0, Point(1, -1), Size(64, 64)));
                s->setPosition(float(Random::intInRange(0, 1242)), float(Random::intInRange(0, 2208)));
                s->setRotation(float(i % 360));
                s->setScale(0.8f + float(i % 5) * 0.1f);
                // The sum runs from 180 to 254, so it fits the byte and no sprite is fully opaque.
                s->setOpacity(std::uint8_t(180 + i % 75));
                layer->addChild(s);
            }
        }
        ParticleConfig c;
        c.maxParticles = 60;
        c.life = 1.f;
        c.lifeVariance = 0.2f;
        c.speed = 200;
        c.angleVariance = 180;
        c.startSize = 40;
        c.endSize = 10;
        c.blend = BlendFunc::ADDITIVE;
        for (int i = 0; i < 20; ++i) {
            ParticleSystem* p = ParticleSystem::createWithConfig(c, nullptr);
            p->setPosition(float(60 * i), float(100 * i));
            root->addChild(p);
            // 90 steps of 1/60 are 1.5 s, more than life plus variance (1.2 s), so counting starts
            // well after the first particles.
            for (int f = 0; f < 90; ++f)
                p->update(1.f / 60.f);
            particles += p->getParticleCount();
        }
        AutoreleasePool::getInstance()->clear();
    }
    ~BusyScene() { root->release(); }
    void frame(Renderer& r) {
        r.beginFrame();
        root->visit(&r, AffineTransform::identity());
        r.endFrame();
    }
};

// The scene is built on the first call and shared by both benchmarks.
BusyScene& scene() {
    static BusyScene s;
    return s;
}

void BM_VisitAndBatch(benchmark::State& state) {
    NullBackend null;
    Renderer r;
    r.setDesignSize(Size(1242, 2208));
    r.setBackend(&null);
    for (auto _ : state)
        scene().frame(r);
    state.counters["drawCalls"] = double(r.lastFrameDrawCalls());
    state.counters["particles"] = double(scene().particles);
}
BENCHMARK(BM_VisitAndBatch)->Unit(benchmark::kMillisecond);

void BM_SoftwareDraw(benchmark::State& state) {
    SoftwareBackend surface(414, 736);
    surface.setThreadCount(unsigned(state.range(0)));
    Renderer r;
    // The design size is three times the 414 x 736 surface on both axes.
    r.setDesignSize(Size(1242, 2208));
    r.setBackend(&surface);
    for (auto _ : state)
        scene().frame(r);
    state.counters["drawCalls"] = double(r.lastFrameDrawCalls());
    // Saving happens after the timed loop, so it does not count towards the result.
    if (const char* out = std::getenv("RENDER_BENCH_PNG")) surface.savePng(out);
}
// Argument: worker threads for the rasteriser.
BENCHMARK(BM_SoftwareDraw)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
