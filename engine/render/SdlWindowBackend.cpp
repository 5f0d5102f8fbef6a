/*
 * Draws batches through an SDL renderer, converting design points to window pixels on the CPU.
 * Each batch is clipped to the show-all area, its vertices are mapped into scratch arrays, and its
 * texture is uploaded if SDL's copy is missing or out of date. The SDL texture is kept in the
 * Texture2D itself, while a set shared across this code records which textures hold one and keeps
 * the TextureMemory total in step. When no renderer could be created, the methods return early and
 * nothing is drawn.
 */
#include "engine/render/SdlWindowBackend.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureMemory.h"

namespace engine {

namespace {

// Maps BlendFunc's numeric factors to SDL's; a value not listed counts as ONE.
SDL_BlendFactor toSdl(std::uint32_t f) {
    switch (f) {
    case 0:
        return SDL_BLENDFACTOR_ZERO;
    case 1:
        return SDL_BLENDFACTOR_ONE;
    case 768:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case 769:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case 770:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case 771:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case 772:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case 773:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case 774:
        return SDL_BLENDFACTOR_DST_COLOR;
    case 775:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default:
        return SDL_BLENDFACTOR_ONE;
    }
}

// Textures uploaded by the window backend, so that it can forget them when its renderer (and
// with it every SDL texture) goes before they do.
std::unordered_set<Texture2D*>& uploads() {
    static std::unordered_set<Texture2D*> set;
    return set;
}

// Four bytes per pixel, so 256x128 gives 131072. Signed, so that callers can negate it when an
// upload goes.
std::ptrdiff_t storageOf(const Texture2D* t) {
    return std::ptrdiff_t(t->getPixelsWide()) * t->getPixelsHigh() * 4;
}

// The texture's SDL copy is gone (or going with its renderer).
void forgetUpload(Texture2D* t) {
    // Erase reports whether the texture was in the set, so its bytes are subtracted once at most.
    if (uploads().erase(t)) TextureMemory::addUploaded(-storageOf(t));
    t->backendHoldsAll = false;
}

// Installed as the texture's release hook. Its address also serves as the mark by which uploaded()
// knows that a handle is an SDL texture.
void destroySdlTexture(Texture2D* t) {
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle));
    t->backendHandle = nullptr;
    forgetUpload(t);
}

// Uploads (or re-uploads after a change) the texture's pixels for this renderer.
SDL_Texture* uploaded(SDL_Renderer* r, Texture2D* t) {
    // An upload of another backend (the GL one) gives way to this one.
    if (t->backendHandle && t->releaseBackendHandle != &destroySdlTexture) {
        // Only the hook that came with the handle knows how to free it, so it runs before the
        // fields are reset.
        if (t->releaseBackendHandle) t->releaseBackendHandle(t);
        t->backendHandle = nullptr;
        t->releaseBackendHandle = nullptr;
        t->backendVersion = 0;
    }
    auto* sdl = static_cast<SDL_Texture*>(t->backendHandle);
    if (sdl && t->backendVersion == t->getVersion()) return sdl;
    int w = t->getPixelsWide(), h = t->getPixelsHigh();
    if (w <= 0 || h <= 0) return nullptr;
    int tw = 0, th = 0;
    // The old size comes from SDL, because the Texture2D may already report the new one. An equal
    // size reuses the SDL texture and only replaces its pixels.
    if (sdl) SDL_QueryTexture(sdl, nullptr, nullptr, &tw, &th);
    if (!sdl || tw != w || th != h) {
        if (sdl) {
            SDL_DestroyTexture(sdl);
            if (uploads().erase(t)) TextureMemory::addUploaded(-std::ptrdiff_t(tw) * th * 4);
        }
        sdl = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        // Stored before the null test: if creation fails after the old texture was destroyed, the
        // handle must be null and not the freed pointer.
        t->backendHandle = sdl;
        t->releaseBackendHandle = destroySdlTexture;
        if (!sdl) return nullptr;
        uploads().insert(t);
        TextureMemory::addUploaded(storageOf(t));
    }
    SDL_UpdateTexture(sdl, nullptr, t->getPixels().data(), w * 4);
    SDL_SetTextureScaleMode(sdl, t->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    t->backendVersion = t->getVersion();
    t->backendHoldsAll = true;
    // The renderer has its copy: the decoded one goes, unless it cannot be decoded again.
    t->releasePixels();
    return sdl;
}

} // namespace

SdlWindowBackend::SdlWindowBackend(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    _renderer = SDL_CreateRenderer(window, -1, flags);
    // Second try without acceleration or vsync, for machines where the first request cannot be
    // met.
    if (!_renderer) _renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) log::warn("render", "cannot create a renderer: %s", SDL_GetError());
}

SdlWindowBackend::~SdlWindowBackend() {
    // The renderer frees its textures: the texture objects that outlive it must not free them again.
    for (Texture2D* t : uploads()) {
        // Reset by hand, not through destroySdlTexture, which would erase from the set while this
        // loop walks it.
        t->backendHandle = nullptr;
        t->releaseBackendHandle = nullptr;
        t->backendVersion = 0;
        t->backendHoldsAll = false;
        TextureMemory::addUploaded(-storageOf(t));
    }
    uploads().clear();
    if (_renderer) SDL_DestroyRenderer(_renderer);
}

bool SdlWindowBackend::prepareTexture(Texture2D* texture, std::size_t& budgetBytes) {
    if (!_renderer || !texture) return true;
    const std::size_t bytes =
        std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4;
    // Uploads are whole, not in bands: any budget above zero admits the texture, however large,
    // and a spent one puts it off to a later call.
    if (budgetBytes == 0) return false;
    uploaded(_renderer, texture);
    // Clamped because the budget is unsigned: 1000 left and 4096 spent gives 0, not a wrapped huge
    // number.
    budgetBytes -= std::min(budgetBytes, bytes);
    return true;
}

void SdlWindowBackend::beginFrame() {
    if (!_renderer) return;
    // Read anew each frame, so a resized window changes the view from the next frame on.
    SDL_GetRendererOutputSize(_renderer, &_outW, &_outH);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
}

void SdlWindowBackend::drawBatch(const DrawBatch& batch) {
    if (!_renderer || batch.indexCount == 0) return;
    AffineTransform view = showAllTransform(_designSize, _outW, _outH);
    // Unclipped batches are still held to this area, which keeps the letter-box bars in the black
    // of the clear.
    Rect box = showAllViewport(_designSize, _outW, _outH);
    if (batch.clipped) {
        Rect c = view.apply(batch.clip);
        box = box.intersection(c);
        if (box.size.width <= 0 || box.size.height <= 0) return;
    }
    // Edges are rounded first and the size is their difference, so clips that touch share a pixel
    // edge: 10.4 to 20.6 becomes 10 to 21, width 11, where rounding the width alone would give 10.
    SDL_Rect clip{int(std::lround(box.getMinX())), int(std::lround(box.getMinY())),
                  int(std::lround(box.getMaxX())) - int(std::lround(box.getMinX())),
                  int(std::lround(box.getMaxY())) - int(std::lround(box.getMinY()))};
    SDL_RenderSetClipRect(_renderer, &clip);

    // Only the vertices this batch uses are converted.
    std::size_t lo = batch.vertexCount, hi = 0;
    // The vertex array can hold the whole frame, so the lowest and highest index used are found
    // first. Indices 8 to 11 convert four vertices, and index 10 becomes 2 in the scratch array.
    for (std::size_t i = 0; i < batch.indexCount; ++i) {
        lo = std::min<std::size_t>(lo, batch.indices[i]);
        hi = std::max<std::size_t>(hi, batch.indices[i]);
    }
    // An index past the vertices drops the whole batch before anything is read through it.
    if (hi >= batch.vertexCount) return;
    _scratch.resize(hi - lo + 1);
    for (std::size_t i = lo; i <= hi; ++i) {
        const Vertex& v = batch.vertices[i];
        Point p = view.apply(v.position);
        _scratch[i - lo] = SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }
    _indices.resize(batch.indexCount);
    for (std::size_t i = 0; i < batch.indexCount; ++i)
        _indices[i] = int(batch.indices[i] - lo);

    // With source factor 770 the alpha channel uses ONE instead, so alpha is not multiplied by
    // itself: source alpha 0.5 over opaque with 771 gives 0.5 + 0.5 = 1, not 0.75.
    SDL_BlendMode mode = SDL_ComposeCustomBlendMode(
        toSdl(batch.blend.src), toSdl(batch.blend.dst), SDL_BLENDOPERATION_ADD,
        toSdl(batch.blend.src == 770 ? 1 : batch.blend.src), toSdl(batch.blend.dst), SDL_BLENDOPERATION_ADD);
    SDL_Texture* tex = batch.texture ? uploaded(_renderer, batch.texture) : nullptr;
    // SDL takes the blend mode from the texture when there is one, otherwise from the renderer's
    // draw state.
    if (tex)
        SDL_SetTextureBlendMode(tex, mode);
    else
        SDL_SetRenderDrawBlendMode(_renderer, mode);
    SDL_RenderGeometry(_renderer, tex, _scratch.data(), int(_scratch.size()), _indices.data(),
                       int(_indices.size()));
}

void SdlWindowBackend::endFrame() {
    // With _presentOnEnd off the finished frame stays in the back buffer until present() is
    // called.
    if (_renderer && _presentOnEnd) SDL_RenderPresent(_renderer);
}

void SdlWindowBackend::present() {
    if (_renderer) SDL_RenderPresent(_renderer);
}

// Call before the frame is presented, since SDL does not keep the back buffer's contents
// afterwards. Rows are tightly packed, width * 4 bytes each.
bool SdlWindowBackend::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (!_renderer) return false;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    if (width <= 0 || height <= 0) return false;
    rgba.resize(std::size_t(width) * height * 4);
    SDL_RenderSetClipRect(_renderer, nullptr);
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) == 0;
}

} // namespace engine
