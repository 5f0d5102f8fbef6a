// Our GL ES backend against SDL's own renderer on its opengles2 driver, both on the same GL (on
// this machine Mesa's llvmpipe, without a display: SDL's offscreen video driver and an EGL
// pbuffer), drawing the same alpha-blended sprites from one atlas into 414 x 736 pixels: 3000 and
// 10000 sprites in one batch, and 3000 in 300 batches (alternating between two copies of the
// atlas, so that no two neighbours merge). Each iteration draws a few frames with SDL, then as
// many with ours, so both see the same machine.
//
// Counters per frame: the CPU time of the calling thread handing the frame over (ours: beginFrame
// to endFrame; SDL: clear, geometry and flush), the wall time of the whole frame (the same, then
// glFinish), ours over SDL's for both, and the pixels that differ between the two pictures.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/platform/Random.h"
#include "engine/render/GlesBackend.h"
#include "engine/render/Renderer.h"
#include "host/render/GlContextEgl.h"

namespace {

constexpr int kWidth = 414;
constexpr int kHeight = 736;

// A 256 x 256 atlas of 16 discs with soft edges, premultiplied.
std::vector<std::uint8_t> atlasPixels() {
    std::vector<std::uint8_t> px(256 * 256 * 4);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int cell = (y / 64) * 4 + x / 64;
            const float dx = float(x % 64) - 31.5f, dy = float(y % 64) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / 30.f;
            const float a = d >= 1.f ? 0.f : (d > 0.8f ? (1.f - d) * 5.f : 1.f);
            std::uint8_t* p = &px[(std::size_t(y) * 256 + x) * 4];
            p[0] = std::uint8_t(float(60 + cell * 12) * a);
            p[1] = std::uint8_t(float(250 - cell * 10) * a);
            p[2] = std::uint8_t(float(40 + (cell * 53) % 200) * a);
            p[3] = std::uint8_t(255.f * a);
        }
    }
    return px;
}

// The sprites, in design points (y up, one point a pixel), split into batches.
struct Scene {
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::size_t> batchStarts; // first index of each batch, then the end
};

Scene makeScene(int sprites, int batches) {
    engine::Random::seed(42);
    Scene s;
    for (int i = 0; i < sprites; ++i) {
        const float size = float(engine::Random::intInRange(16, 48));
        const float x = float(engine::Random::intInRange(0, kWidth)) - size / 2;
        const float y = float(engine::Random::intInRange(0, kHeight)) - size / 2;
        const int cell = engine::Random::intInRange(0, 15);
        const std::uint8_t a = std::uint8_t(engine::Random::intInRange(120, 255));
        const float u0 = float(cell % 4) * 0.25f, v0 = float(cell / 4) * 0.25f;
        const auto base = std::uint16_t(s.vertices.size());
        const engine::Point corners[4] = {{x, y}, {x + size, y}, {x, y + size}, {x + size, y + size}};
        const float uv[4][2] = {{u0, v0 + 0.25f}, {u0 + 0.25f, v0 + 0.25f}, {u0, v0}, {u0 + 0.25f, v0}};
        for (int k = 0; k < 4; ++k) {
            engine::Vertex v;
            v.position = corners[k];
            v.color = engine::Color4B(a, a, a, a);
            v.u = uv[k][0];
            v.v = uv[k][1];
            s.vertices.push_back(v);
        }
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3})
            s.indices.push_back(std::uint16_t(base + k));
    }
    for (int b = 0; b <= batches; ++b)
        s.batchStarts.push_back(std::size_t(sprites) * std::size_t(b) / std::size_t(batches) * 6);
    return s;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Ours: the GL ES backend on an EGL context, into a framebuffer object.
class Ours {
public:
    bool start(std::string* why) {
        _context = host::EglContext::create(16, 16, why);
        if (!_context || !_backend.initContext() || !_backend.setFramebufferTarget(kWidth, kHeight))
            return false;
        _backend.setErrorChecks(false);
        _backend.setDesignSize(engine::Size(kWidth, kHeight));
        for (auto*& t : _atlas)
            t = engine::Texture2D::newWithPixels(256, 256, atlasPixels(), true);
        return true;
    }
    ~Ours() {
        if (_context) _context->makeCurrent();
        for (auto* t : _atlas)
            if (t) t->release();
    }
    void makeCurrent() { _context->makeCurrent(); }
    void submit(const Scene& s) {
        _backend.beginFrame();
        for (std::size_t b = 0; b + 1 < s.batchStarts.size(); ++b) {
            engine::DrawBatch batch;
            batch.texture = _atlas[b % 2];
            batch.blend = engine::BlendFunc::ALPHA_PREMULTIPLIED;
            batch.vertices = s.vertices.data();
            batch.vertexCount = s.vertices.size();
            batch.indices = s.indices.data() + s.batchStarts[b];
            batch.indexCount = s.batchStarts[b + 1] - s.batchStarts[b];
            _backend.drawBatch(batch);
        }
        _backend.endFrame();
    }
    std::vector<std::uint8_t> picture() {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        _backend.readPixels(w, h, px);
        return px;
    }

private:
    std::unique_ptr<host::EglContext> _context;
    engine::GlesBackend _backend;
    engine::Texture2D* _atlas[2] = {nullptr, nullptr};
};

// SDL's renderer on its opengles2 driver, in a hidden window of the offscreen video driver.
class Peer {
public:
    bool start(std::string* why) {
        // Without a display SDL draws off screen; with one it takes the display's own.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(why);
        _window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) return fail(why);
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_renderer) return fail(why);
        SDL_RendererInfo info;
        SDL_GetRendererInfo(_renderer, &info);
        if (std::string(info.name) != "opengles2") {
            *why = std::string("SDL gave the ") + info.name + " renderer";
            return false;
        }
        _target =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (!_target || SDL_SetRenderTarget(_renderer, _target) != 0) return fail(why);
        _context = SDL_GL_GetCurrentContext();
        const std::vector<std::uint8_t> px = atlasPixels();
        const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        for (SDL_Texture*& t : _atlas) {
            t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
            if (!t) return fail(why);
            SDL_UpdateTexture(t, nullptr, px.data(), 256 * 4);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(t, premultiplied);
        }
        return true;
    }
    ~Peer() {
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // SDL skips making current what it believes current; ours was made current behind its back.
    void makeCurrent() {
        SDL_GL_MakeCurrent(_window, nullptr);
        SDL_GL_MakeCurrent(_window, _context);
    }
    // The scene in SDL's terms: pixels, y down.
    void prepare(const Scene& s) {
        _vertices.clear();
        for (const engine::Vertex& v : s.vertices)
            _vertices.push_back(SDL_Vertex{{v.position.x, float(kHeight) - v.position.y},
                                           {v.color.r, v.color.g, v.color.b, v.color.a},
                                           {v.u, v.v}});
        _indices.assign(s.indices.begin(), s.indices.end());
        _starts = s.batchStarts;
    }
    void submit() {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        for (std::size_t b = 0; b + 1 < _starts.size(); ++b)
            SDL_RenderGeometry(_renderer, _atlas[b % 2], _vertices.data(), int(_vertices.size()),
                               _indices.data() + _starts[b], int(_starts[b + 1] - _starts[b]));
        SDL_RenderFlush(_renderer);
    }
    std::vector<std::uint8_t> picture() {
        std::vector<std::uint8_t> px(std::size_t(kWidth) * kHeight * 4);
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), kWidth * 4);
        return px;
    }

private:
    bool fail(std::string* why) {
        *why = SDL_GetError();
        return false;
    }
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _target = nullptr;
    SDL_GLContext _context = nullptr;
    SDL_Texture* _atlas[2] = {nullptr, nullptr};
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<std::size_t> _starts;
};

std::size_t differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++n;
                break;
            }
        }
    }
    return n;
}

void BM_OursAgainstSdlGl(benchmark::State& state) {
    const Scene scene = makeScene(int(state.range(0)), int(state.range(1)));
    std::string why;
    auto ours = std::make_unique<Ours>();
    auto peer = std::make_unique<Peer>();
    if (!ours->start(&why) || !peer->start(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    peer->prepare(scene);
    peer->makeCurrent();
    std::string label = std::string("sdl: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ours->makeCurrent();
    label += std::string(" ours: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    state.SetLabel(label);
    // Once untimed each: textures uploaded, shaders made; and the two pictures compared.
    peer->makeCurrent();
    peer->submit();
    glFinish();
    const std::vector<std::uint8_t> theirs = peer->picture();
    ours->makeCurrent();
    ours->submit(scene);
    glFinish();
    const std::vector<std::uint8_t> mine = ours->picture();

    constexpr int kFramesEach = 4;
    double oursSubmit = 0, sdlSubmit = 0, oursFrame = 0, sdlFrame = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        peer->makeCurrent();
        for (int i = 0; i < kFramesEach; ++i) {
            const Clock::time_point begin = Clock::now();
            const double cpu = threadCpuMs();
            peer->submit();
            sdlSubmit += threadCpuMs() - cpu;
            glFinish();
            sdlFrame += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        }
        ours->makeCurrent();
        for (int i = 0; i < kFramesEach; ++i) {
            const Clock::time_point begin = Clock::now();
            const double cpu = threadCpuMs();
            ours->submit(scene);
            oursSubmit += threadCpuMs() - cpu;
            glFinish();
            oursFrame += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        }
    }
    const double frames = double(state.iterations()) * kFramesEach;
    state.counters["oursSubmitMs"] = oursSubmit / frames;
    state.counters["sdlSubmitMs"] = sdlSubmit / frames;
    state.counters["submitOursOverSdl"] = oursSubmit / sdlSubmit;
    state.counters["oursFrameMs"] = oursFrame / frames;
    state.counters["sdlFrameMs"] = sdlFrame / frames;
    state.counters["frameOursOverSdl"] = oursFrame / sdlFrame;
    state.counters["differingPixels"] = double(differing(mine, theirs, 0));
    state.counters["differingBeyond2"] = double(differing(mine, theirs, 2));
    if (const char* dir = std::getenv("GL_PEER_PNG_DIR")) {
        const std::string name = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
        engine::writePng(std::string(dir) + "/" + name + "_ours.png", kWidth, kHeight, mine.data());
        engine::writePng(std::string(dir) + "/" + name + "_sdl.png", kWidth, kHeight, theirs.data());
    }
    // SDL's context goes with its renderer, ours with its backend: each current when it goes.
    peer.reset();
    ours->makeCurrent();
}
BENCHMARK(BM_OursAgainstSdlGl)
    ->Args({3000, 1})
    ->Args({10000, 1})
    ->Args({3000, 300})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
