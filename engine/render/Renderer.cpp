/*
 * Gathers a frame's triangles into one shared vertex array and one index array, and cuts them into
 * runs wherever texture, blend or clip changes. Each queued call passes through startRun, which
 * reads the top of the clip stack, so a clip affects only what is queued after it. Flush turns the
 * runs into batches in queue order, then empties the arrays; it runs at the end of a frame, or
 * earlier when 16-bit indices would run out.
 */
#include "engine/render/Renderer.h"

#include <cmath>
#include <limits>

#include "engine/base/Assert.h"
#include "engine/media/Texture2D.h"

namespace engine {

Renderer::Renderer() {
    _vertices.reserve(4096);
    _indices.reserve(6144);
}

Renderer::~Renderer() {
    // Runs queued but never flushed still hold their textures.
    for (const Pending& run : _runs) {
        if (run.texture) run.texture->release();
    }
}

void Renderer::setBackend(RenderBackend* backend) {
    _backend = backend;
    if (_backend && _designSize.width > 0 && _designSize.height > 0) _backend->setDesignSize(_designSize);
}

void Renderer::setDesignSize(const Size& designSize) {
    _designSize = designSize;
    if (_backend) _backend->setDesignSize(designSize);
}

Rect showAllViewport(const Size& design, int w, int h) {
    if (!(design.width > 0 && design.height > 0)) return Rect(0, 0, float(w), float(h));
    // The smaller ratio wins, so the whole design fits: 960x640 in 1920x1080 gives min(2, 1.6875),
    // a 1620x1080 area starting at x 150.
    float s = std::fmin(float(w) / design.width, float(h) / design.height);
    float vw = design.width * s, vh = design.height * s;
    return Rect((float(w) - vw) * 0.5f, (float(h) - vh) * 0.5f, vw, vh);
}

AffineTransform showAllTransform(const Size& design, int w, int h) {
    Rect vp = showAllViewport(design, w, h);
    float s = (design.width > 0 && design.height > 0) ? vp.size.width / design.width : 1.f;
    // y up in design points, y down in pixels.
    return AffineTransform::make(s, 0, 0, -s, vp.origin.x, float(h) - vp.origin.y);
}

// Leaves the run to extend at the back of _runs. Only the last run is compared, since joining an
// earlier one would change the drawing order. A new run starts at the present end of _indices, so
// call this before appending indices.
void Renderer::startRun(Texture2D* texture, const BlendFunc& blend) {
    bool clipped = isClipping();
    Rect clip = clipped ? _clipStack.back().rect : Rect();
    if (_batching && !_runs.empty()) {
        const Pending& last = _runs.back();
        if (last.texture == texture && last.blend == blend && last.clipped == clipped &&
            (!clipped || last.clip == clip)) {
            return;
        }
    }
    // A texture queued now may lose its last owner before the flush (a host task run by the
    // notification node can close a popup mid-frame): the run keeps it alive until drawn.
    if (texture) texture->retain();
    _runs.push_back(Pending{texture, blend, clipped, clip, _indices.size(), 0});
}

void Renderer::addTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* vertices,
                            std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    // Drawn now: the texture cache keeps what is drawn and lets idle copies go.
    if (texture) texture->markDrawn();
    // Indices are 16-bit: flush before the vertex buffer outgrows them.
    if (_vertices.size() + vertexCount > std::numeric_limits<std::uint16_t>::max()) flush();
    // Must follow the flush above, which clears _runs and _vertices: a run or base taken earlier
    // would be stale.
    startRun(texture, blend);
    auto base = static_cast<std::uint16_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (std::size_t i = 0; i < indexCount; ++i) {
        // With 4 vertices already queued, a quad's 0,1,2,2,1,3 becomes 4,5,6,6,5,7.
        _indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
    _runs.back().indexCount += indexCount;
}

void Renderer::addQuad(Texture2D* texture, const BlendFunc& blend, const Vertex corners[4]) {
    static const std::uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, blend, corners, 4, quadIndices, 6);
}

void Renderer::pushClip(const Rect& worldRect) {
    // Directly above a pushNoClip entry there is nothing to intersect, so the rectangle counts
    // whole.
    Rect r = isClipping() ? _clipStack.back().rect.intersection(worldRect) : worldRect;
    _clipStack.push_back(ClipState{true, r});
}

void Renderer::pushClipReplace(const Rect& worldRect) {
    _clipStack.push_back(ClipState{true, worldRect});
}

void Renderer::pushNoClip() {
    _clipStack.push_back(ClipState{false, Rect()});
}

void Renderer::popClip() {
    ENGINE_ASSERT(!_clipStack.empty(), "popClip without pushClip");
    if (!_clipStack.empty()) _clipStack.pop_back();
}

Rect Renderer::currentClip() const {
    return isClipping() ? _clipStack.back().rect : Rect();
}

void Renderer::beginFrame() {
    _drawCalls = 0;
    // A push left unpopped in one frame must not clip the next.
    _clipStack.clear();
    if (_backend) _backend->beginFrame();
}

void Renderer::flush() {
    for (const Pending& run : _runs) {
        if (run.indexCount == 0) continue;
        DrawBatch batch;
        batch.texture = run.texture;
        batch.blend = run.blend;
        batch.clipped = run.clipped;
        batch.clip = run.clip;
        batch.vertices = _vertices.data();
        // Every batch sees the whole vertex array; only its indices tell which part it uses. These
        // pointers hold only during drawBatch, as the arrays are cleared below.
        batch.vertexCount = _vertices.size();
        batch.indices = _indices.data() + run.firstIndex;
        batch.indexCount = run.indexCount;
        if (_backend) _backend->drawBatch(batch);
        ++_drawCalls;
    }
    // One release per run, matching startRun's retain, even when runs share a texture.
    for (const Pending& run : _runs) {
        if (run.texture) run.texture->release();
    }
    _runs.clear();
    _vertices.clear();
    _indices.clear();
}

void Renderer::endFrame() {
    flush();
    if (_backend) _backend->endFrame();
    _lastFrameDrawCalls = _drawCalls;
}

} // namespace engine
