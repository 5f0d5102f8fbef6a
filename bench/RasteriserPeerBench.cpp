// Our software rasteriser against SDL's software renderer on the same work. The worst battle
// frame and the 3000-sprite scene are recorded batch by batch (triangles, textures, blends,
// clips), then drawn into a 414 x 736 surface by both, on one thread. Each iteration draws a few
// frames with SDL, then as many with ours: each renderer runs frame after frame as a game would
// (its own textures and surface warm in the caches), and both see the same machine within the
// iteration. SDL gets the triangles already in pixels, its textures uploaded and its blend modes
// set up front: only its drawing is timed, and so is ours (the view transform included).
// Counters: milliseconds per frame for each, and ours / SDL's.
//
// SDL's software renderer knows only its fixed blend modes: premultiplied and straight
// source-over both draw as its alpha blend, additive as its additive mode, one-one as additive
// too, and the opaque copy as no blending. The work per pixel is the same; the colours of
// premultiplied pixels differ. SDL's surface and textures are in its own pixel order (ARGB8888),
// the one its blitters serve fastest. RASTER_PEER_PNG_DIR=dir writes both pictures of each scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "BusyScene.h"
#include "WorstBattle.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"

namespace {

constexpr int kWidth = 414;
constexpr int kHeight = 736;

struct RecordedBatch {
    engine::Texture2D* texture = nullptr;
    engine::BlendFunc blend;
    bool clipped = false;
    engine::Rect clip;
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

struct Frame {
    engine::Size design;
    std::vector<RecordedBatch> batches;
    std::size_t triangles = 0;
};

// Keeps a copy of every batch handed to it, with only the vertices the batch uses.
class Recorder : public engine::RenderBackend {
public:
    explicit Recorder(Frame& frame) : _frame(frame) {}
    void setDesignSize(const engine::Size& size) override {
        RenderBackend::setDesignSize(size);
        _frame.design = size;
    }
    void drawBatch(const engine::DrawBatch& batch) override {
        if (batch.indexCount == 0) return;
        std::size_t lo = batch.vertexCount, hi = 0;
        for (std::size_t i = 0; i < batch.indexCount; ++i) {
            lo = std::min<std::size_t>(lo, batch.indices[i]);
            hi = std::max<std::size_t>(hi, batch.indices[i]);
        }
        if (hi >= batch.vertexCount) return;
        RecordedBatch r;
        r.texture = batch.texture;
        if (r.texture) {
            r.texture->retain();
            r.texture->getPixels(); // decoded now, not in a timed frame
        }
        r.blend = batch.blend;
        r.clipped = batch.clipped;
        r.clip = batch.clip;
        r.vertices.assign(batch.vertices + lo, batch.vertices + hi + 1);
        for (std::size_t i = 0; i < batch.indexCount; ++i)
            r.indices.push_back(std::uint16_t(batch.indices[i] - lo));
        _frame.triangles += batch.indexCount / 3;
        _frame.batches.push_back(std::move(r));
    }

private:
    Frame& _frame;
};

const Frame& battleFrame() {
    static Frame frame = [] {
        Frame f;
        worst_battle::startWorstStage(4);
        worst_battle::topUp();
        engine::Director::getInstance()->mainLoop();
        Recorder recorder(f);
        worst_battle::drawRunningScene(&recorder);
        return f;
    }();
    return frame;
}

const Frame& spriteFrame() {
    static busy_scene::BusyScene scene;
    static Frame frame = [] {
        Frame f;
        Recorder recorder(f);
        engine::Renderer renderer;
        renderer.setDesignSize(engine::Size(1242, 2208));
        renderer.setBackend(&recorder);
        scene.frame(renderer);
        return f;
    }();
    return frame;
}

// Kept out of line so that a profiler can collect exactly our drawing.
__attribute__((noinline)) void drawOurs(engine::SoftwareBackend& surface, const Frame& frame) {
    surface.beginFrame();
    for (const RecordedBatch& r : frame.batches) {
        engine::DrawBatch b;
        b.texture = r.texture;
        b.blend = r.blend;
        b.clipped = r.clipped;
        b.clip = r.clip;
        b.vertices = r.vertices.data();
        b.vertexCount = r.vertices.size();
        b.indices = r.indices.data();
        b.indexCount = r.indices.size();
        surface.drawBatch(b);
    }
}

SDL_BlendMode sdlModeOf(const engine::BlendFunc& b) {
    if (b.src == 1 && b.dst == 0) return SDL_BLENDMODE_NONE;
    if (b.dst == 1) return SDL_BLENDMODE_ADD;
    return SDL_BLENDMODE_BLEND;
}

// The same frame prepared for an SDL software renderer drawing into a surface.
class SdlPeer {
public:
    explicit SdlPeer(const Frame& frame) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
        if (!_renderer) return;
        const engine::AffineTransform view = engine::showAllTransform(frame.design, kWidth, kHeight);
        const engine::Rect viewport = engine::showAllViewport(frame.design, kWidth, kHeight);
        for (const RecordedBatch& r : frame.batches) {
            Prepared p;
            p.texture = r.texture ? textureFor(r.texture) : nullptr;
            p.mode = sdlModeOf(r.blend);
            engine::Rect box = viewport;
            if (r.clipped) box = box.intersection(view.apply(r.clip));
            const long x0 = std::lround(box.getMinX()), y0 = std::lround(box.getMinY());
            p.clip = SDL_Rect{int(x0), int(y0), int(std::lround(box.getMaxX()) - x0),
                              int(std::lround(box.getMaxY()) - y0)};
            for (const engine::Vertex& v : r.vertices) {
                engine::Point at = view.apply(v.position);
                p.vertices.push_back(
                    SDL_Vertex{{at.x, at.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
            }
            p.indices.assign(r.indices.begin(), r.indices.end());
            _batches.push_back(std::move(p));
        }
    }
    ~SdlPeer() {
        for (auto& t : _textures)
            SDL_DestroyTexture(t.second);
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_surface) SDL_FreeSurface(_surface);
    }
    SdlPeer(const SdlPeer&) = delete;
    SdlPeer& operator=(const SdlPeer&) = delete;

    bool isValid() const { return _renderer != nullptr; }

    // Kept out of line so that a profiler can collect exactly SDL's drawing.
    __attribute__((noinline)) void draw() {
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        for (const Prepared& p : _batches) {
            if (p.clip.w <= 0 || p.clip.h <= 0) continue;
            SDL_RenderSetClipRect(_renderer, &p.clip);
            if (p.texture)
                SDL_SetTextureBlendMode(p.texture, p.mode);
            else
                SDL_SetRenderDrawBlendMode(_renderer, p.mode);
            SDL_RenderGeometry(_renderer, p.texture, p.vertices.data(), int(p.vertices.size()),
                               p.indices.data(), int(p.indices.size()));
        }
        // The renderer queues its commands: the frame is drawn only once they run.
        SDL_RenderFlush(_renderer);
    }

    bool savePng(const std::string& path) const {
        std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888, _surface->pixels, _surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, rgba.data(), kWidth * 4);
        return engine::writePng(path, kWidth, kHeight, rgba.data());
    }

private:
    struct Prepared {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    SDL_Texture* textureFor(engine::Texture2D* t) {
        auto found = _textures.find(t);
        if (found != _textures.end()) return found->second;
        SDL_Texture* sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             t->getPixelsWide(), t->getPixelsHigh());
        if (sdl) {
            // SDL's own pixel order, the one its blitters serve fastest.
            std::vector<std::uint8_t> argb(t->getPixels().size());
            SDL_ConvertPixels(t->getPixelsWide(), t->getPixelsHigh(), SDL_PIXELFORMAT_RGBA32,
                              t->getPixels().data(), t->getPixelsWide() * 4, SDL_PIXELFORMAT_ARGB8888,
                              argb.data(), t->getPixelsWide() * 4);
            SDL_UpdateTexture(sdl, nullptr, argb.data(), t->getPixelsWide() * 4);
            SDL_SetTextureScaleMode(sdl, t->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        _textures[t] = sdl;
        return sdl;
    }

    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unordered_map<engine::Texture2D*, SDL_Texture*> _textures;
    std::vector<Prepared> _batches;
};

void BM_OursAgainstSdl(benchmark::State& state, const Frame& (*scene)(), const char* name) {
    const Frame& frame = scene();
    engine::SoftwareBackend ours(kWidth, kHeight);
    ours.setThreadCount(1);
    ours.setDesignSize(frame.design);
    SdlPeer sdl(frame);
    if (!sdl.isValid()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // Once untimed: caches warm, lazily made state made.
    drawOurs(ours, frame);
    sdl.draw();
    using Clock = std::chrono::steady_clock;
    Clock::duration inOurs{};
    Clock::duration inSdl{};
    constexpr int kFramesEach = 4;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        for (int i = 0; i < kFramesEach; ++i)
            sdl.draw();
        const Clock::time_point between = Clock::now();
        for (int i = 0; i < kFramesEach; ++i)
            drawOurs(ours, frame);
        inSdl += between - begin;
        inOurs += Clock::now() - between;
    }
    const double frames = double(state.iterations()) * kFramesEach;
    const double oursMs = std::chrono::duration<double, std::milli>(inOurs).count() / frames;
    const double sdlMs = std::chrono::duration<double, std::milli>(inSdl).count() / frames;
    state.counters["oursMs"] = oursMs;
    state.counters["sdlMs"] = sdlMs;
    state.counters["oursOverSdl"] = oursMs / sdlMs;
    state.counters["batches"] = double(frame.batches.size());
    state.counters["triangles"] = double(frame.triangles);
    if (const char* dir = std::getenv("RASTER_PEER_PNG_DIR")) {
        ours.savePng(std::string(dir) + "/" + name + "_ours.png");
        sdl.savePng(std::string(dir) + "/" + name + "_sdl.png");
    }
}
BENCHMARK_CAPTURE(BM_OursAgainstSdl, worst_battle, &battleFrame, "worst_battle")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OursAgainstSdl, sprites_3000, &spriteFrame, "sprites_3000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
