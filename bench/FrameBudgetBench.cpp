// The battle frame against its budget, in the worst case the tables allow: five followers and
// the hero firing, 150 bullets with trails, 250 coins, and for each obstacle arrangement the stage
// with the most obstacles. Measures whole frames (physics, update, skeletons, actions, visit) on
// the null backend, the same frames drawn by the software rasteriser at 414 x 736, and the heap
// allocations made inside a frame, counted by the replaced global operator new below; a frame that
// spills 50 coins; and the same frame through the GL ES backend on llvmpipe (EGL without a display).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "WorstBattle.h"
#include "data/GamePersistence.h"
#include "data/JsonRead.h"
#include "engine/audio/AudioEngine.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/Scene.h"
#include "game/battle/BattleHarness.h"
#include "host/render/GlContextEgl.h"
#include "kit/WyUtils.h"
#include "support/BatchRecorder.h"
#include "support/CountingAllocator.h"

namespace {

using worst_battle::game;
using worst_battle::kBullets;
using worst_battle::kCoins;
using worst_battle::startWorstStage;
using worst_battle::topUp;

// Shots fired since the last mark: every attack plays its weapon's fire sound (a burst's bullets
// leave the gun over the next frames, but the attack's frame fires).
std::size_t shotsFired() {
    std::size_t shots = 0;
    for (const engine::AudioCall& call : game().audio()->getCalls()) {
        const std::string& f = call.file;
        shots += call.op == "playEffect" && f.size() > 9 && f.compare(f.size() - 9, 9, "_fire.wav") == 0;
    }
    return shots;
}

// The game clock's save, every 20 s: a disk write, not a step of the battle.
int savedGameTime() {
    return GamePersistence::getInstance()->baseInfo["gameTime"].asInt();
}

// Marks the bullets and coins alive now and what was fired and saved, so that a frame with an
// event (a shot, a new bullet or coin, a save) can be told from a quiet one.
int gLivingMark = 0;
int gSaveMark = 0;
void markLiving() {
    GameMainLayer* battle = game().battle();
    for (Bullet* bullet : battle->getBullets())
        bullet->setUserData(&gLivingMark);
    for (SpineModel* coin : battle->getGoldDrops())
        coin->setUserData(&gLivingMark);
    game().audio()->clearCalls();
    gSaveMark = savedGameTime();
}
bool eventSinceMark() {
    GameMainLayer* battle = game().battle();
    for (Bullet* bullet : battle->getBullets())
        if (bullet->getUserData() != &gLivingMark) return true;
    for (SpineModel* coin : battle->getGoldDrops())
        if (coin->getUserData() != &gLivingMark) return true;
    return shotsFired() > 0 || savedGameTime() != gSaveMark;
}

// One frame, kept out of line so a profiler can collect exactly this.
__attribute__((noinline)) void measuredFrame() {
    engine::Director::getInstance()->mainLoop();
}

void reportStage(benchmark::State& state) {
    GameMainLayer* battle = game().battle();
    int obstacles = 0;
    for (ObstacleTeam* team : battle->getObstacleTeams())
        obstacles += static_cast<int>(team->getTeamers().size());
    state.counters["stage"] = GamePersistence::getInstance()->getCurStage();
    state.counters["followers"] = static_cast<double>(battle->getFollowers().size());
    state.counters["obstacles"] = obstacles;
    state.counters["bullets"] = static_cast<double>(battle->getBullets().size());
    state.counters["coins"] = static_cast<double>(battle->getGoldDrops().size());
}

// Whole frames on the null backend; also the allocations a frame makes: over all frames, and
// over the quiet ones that fired no shot, spilled no coin and saved nothing.
void BM_WorstBattleFrame(benchmark::State& state) {
    startWorstStage(static_cast<int>(state.range(0)));
    // Storage that grows with the scene (vertex buffers, kept coins and bullets) reaches its size
    // before the counted frames.
    for (int i = 0; i < 240; ++i) {
        topUp();
        measuredFrame();
    }
    std::size_t allocations = 0;
    std::size_t bytes = 0;
    std::size_t frames = 0;
    std::size_t quietFrames = 0;
    std::size_t quietAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        markLiving();
        counting_allocator::start();
        state.ResumeTiming();
        measuredFrame();
        state.PauseTiming();
        counting_allocator::stop();
        allocations += counting_allocator::allocations;
        bytes += counting_allocator::bytes;
        ++frames;
        if (!eventSinceMark()) {
            ++quietFrames;
            quietAllocations += counting_allocator::allocations;
        }
        state.ResumeTiming();
    }
    reportStage(state);
    state.counters["allocsPerFrame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["bytesPerFrame"] = frames ? double(bytes) / double(frames) : 0.0;
    state.counters["quietFrames"] = double(quietFrames);
    state.counters["allocsPerQuietFrame"] =
        quietFrames ? double(quietAllocations) / double(quietFrames) : 0.0;
}
BENCHMARK(BM_WorstBattleFrame)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// A frame that spills the victory shower's 50 coins (the most one spill makes), with the coins of
// earlier spills gone: the allocations of the spill and its frame.
void BM_FiftyCoinSpill(benchmark::State& state) {
    startWorstStage(4);
    GameMainLayer* battle = game().battle();
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (SpineModel* coin : battle->getGoldDrops())
            coin->setTag(kDropExpired);
        measuredFrame();
        counting_allocator::start();
        state.ResumeTiming();
        battle->makeGoldDrops(50, kDropWin, battle->getEnemy());
        measuredFrame();
        state.PauseTiming();
        counting_allocator::stop();
        allocations += counting_allocator::allocations;
        state.ResumeTiming();
    }
    state.counters["allocsPerSpillFrame"] = double(allocations) / double(state.iterations());
    reportStage(state);
}
BENCHMARK(BM_FiftyCoinSpill)->Unit(benchmark::kMillisecond);

// The same frames in two parts: the physics step (taken out of the frame and run first, where the
// scheduler runs it) and the rest of the frame. Counters in milliseconds per frame.
void BM_WorstBattleFramePhysicsApart(benchmark::State& state) {
    startWorstStage(static_cast<int>(state.range(0)));
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    physics->stop();
    using Clock = std::chrono::steady_clock;
    Clock::duration inPhysics{};
    Clock::duration inRest{};
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        physics->_step(1.f / 60.f);
        const Clock::time_point stepped = Clock::now();
        measuredFrame();
        inPhysics += stepped - begin;
        inRest += Clock::now() - stepped;
    }
    physics->start();
    const double frames = static_cast<double>(state.iterations());
    state.counters["physicsMs"] = std::chrono::duration<double, std::milli>(inPhysics).count() / frames;
    state.counters["restMs"] = std::chrono::duration<double, std::milli>(inRest).count() / frames;
    reportStage(state);
}
BENCHMARK(BM_WorstBattleFramePhysicsApart)->Arg(4)->Unit(benchmark::kMillisecond);

// The battle screen's own frame step alone (no skeleton steps, actions or drawing). The physics
// world still steps before it, untimed: bodies made since the last step sit in the world's move
// list, which every body removal searches, so skipping the step would inflate the removals.
void BM_WorstBattleUpdate(benchmark::State& state) {
    startWorstStage(static_cast<int>(state.range(0)));
    GameMainLayer* battle = game().battle();
    ZoPhysics* physics = ZoPhysics::sharedPhysics();
    physics->stop();
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        physics->_step(1.f / 60.f);
        state.ResumeTiming();
        battle->update(1.f / 60.f);
    }
    physics->start();
    reportStage(state);
}
BENCHMARK(BM_WorstBattleUpdate)->Arg(4)->Unit(benchmark::kMillisecond);

// The same scene drawn by the software rasteriser into a 414 x 736 surface (the headless demo),
// with the given worker threads. Only the drawing is timed: the frame before it is stepped apart.
void BM_WorstBattleSoftwareDraw(benchmark::State& state) {
    startWorstStage(4);
    engine::Director* director = engine::Director::getInstance();
    engine::SoftwareBackend surface(414, 736);
    surface.setThreadCount(static_cast<unsigned>(state.range(0)));
    engine::Renderer* renderer = director->getRenderer();
    topUp();
    measuredFrame();
    director->setRenderBackend(&surface);
    for (auto _ : state) {
        renderer->beginFrame();
        director->getRunningScene()->visit(renderer, engine::AffineTransform::identity());
        renderer->endFrame();
    }
    director->setRenderBackend(nullptr);
    state.counters["drawCalls"] = static_cast<double>(renderer->lastFrameDrawCalls());
    reportStage(state);
    if (const char* out = std::getenv("BATTLE_DRAW_PNG")) surface.savePng(out);
}
BENCHMARK(BM_WorstBattleSoftwareDraw)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A GL ES context without a display and a backend drawing into a 414 x 736 framebuffer object;
// null when the machine has no GL (the GL benchmarks then skip).
struct GlSurface {
    std::unique_ptr<host::EglContext> context;
    engine::GlesBackend backend;
};
GlSurface* glSurface() {
    static GlSurface* shared = [] {
        auto* s = new GlSurface();
        std::string why;
        s->context = host::EglContext::create(16, 16, &why);
        if (!s->context || !s->backend.initContext() || !s->backend.setFramebufferTarget(414, 736))
            return (GlSurface*)nullptr;
        // As a release build on a phone: no error query after every batch.
        s->backend.setErrorChecks(false);
        s->backend.setDesignSize(engine::Director::getInstance()->getWinSize());
        return s;
    }();
    return shared;
}

// The CPU cost of handing the worst battle frame's batches to a backend (0 null, 1 GL ES): the
// frame is recorded once and replayed; for GL the wait for llvmpipe to finish is not timed.
void BM_WorstBattleSubmit(benchmark::State& state) {
    const bool gl = state.range(0) == 1;
    GlSurface* surface = gl ? glSurface() : nullptr;
    if (gl && !surface) {
        state.SkipWithError("no GL");
        return;
    }
    startWorstStage(4);
    topUp();
    measuredFrame();
    testing_support::BatchRecorder recorder;
    worst_battle::drawRunningScene(&recorder);
    engine::NullBackend null;
    engine::RenderBackend& into = gl ? static_cast<engine::RenderBackend&>(surface->backend) : null;
    std::size_t allocations = 0;
    recorder.replay(into); // uploads the textures
    const std::size_t uploads = gl ? surface->backend.textureUploads() : 0;
    for (auto _ : state) {
        counting_allocator::start();
        recorder.replay(into);
        counting_allocator::stop();
        allocations += counting_allocator::allocations;
        if (gl) {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    state.counters["batches"] = static_cast<double>(recorder.batches.size());
    std::size_t triangles = 0;
    for (const auto& b : recorder.batches)
        triangles += b.batch.indexCount / 3;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["allocsPerFrame"] = double(allocations) / double(state.iterations());
    if (gl) state.counters["uploadsInLoop"] = double(surface->backend.textureUploads() - uploads);
}
BENCHMARK(BM_WorstBattleSubmit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole drawing of the worst battle frame (visit, batching, submission and llvmpipe's
// rasterising, waited for) beside BM_WorstBattleSoftwareDraw's.
void BM_WorstBattleGlDraw(benchmark::State& state) {
    GlSurface* surface = glSurface();
    if (!surface) {
        state.SkipWithError("no GL");
        return;
    }
    startWorstStage(4);
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    topUp();
    measuredFrame();
    director->setRenderBackend(&surface->backend);
    for (auto _ : state) {
        renderer->beginFrame();
        director->getRunningScene()->visit(renderer, engine::AffineTransform::identity());
        renderer->endFrame();
        glFinish();
    }
    director->setRenderBackend(nullptr);
    state.counters["drawCalls"] = static_cast<double>(renderer->lastFrameDrawCalls());
    if (const char* out = std::getenv("BATTLE_GL_PNG")) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        if (surface->backend.readPixels(w, h, px)) engine::writePng(out, w, h, px.data());
    }
}
BENCHMARK(BM_WorstBattleGlDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
