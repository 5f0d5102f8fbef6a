/*
 * Wraps another render backend to shake the game's picture and to add the host's overlays.
 * beginFrame picks one offset and zoom for the frame, drawBatch applies them to every batch the
 * game sends, and endFrame draws the advertisement and the recording mark before closing the inner
 * frame. The overlays go straight to the inner backend, so they stay still while the game moves.
 */
#include "host/overlay/ScreenEffectsBackend.h"

#include "engine/runtime/Director.h"
#include "host/overlay/ScreenShake.h"

#include <algorithm>
#include <cmath>

namespace host {

ScreenEffectsBackend::ScreenEffectsBackend(engine::RenderBackend* inner, const HostScreen* screen,
                                           ScreenShake* shake)
    : _inner(inner), _screen(screen), _shake(shake) {
    if (_inner) _designSize = _inner->getDesignSize();
}

void ScreenEffectsBackend::setDesignSize(const engine::Size& designSize) {
    _designSize = designSize;
    if (_inner) _inner->setDesignSize(designSize);
}

float ScreenEffectsBackend::pixelsPerPoint() const {
    // A positive _pixelsPerPoint takes precedence over the Director's view scale. The result is
    // always above zero, so beginFrame can divide by it.
    if (_pixelsPerPoint > 0.f) return _pixelsPerPoint;
    const float scale = engine::Director::getInstance()->getViewScale();
    return scale > 0.f ? scale : 1.f;
}

void ScreenEffectsBackend::beginFrame() {
    // Reset first, so that a frame without a shake draws unchanged.
    _offset = engine::Point();
    _zoom = 1.f;
    if (_shake) {
        // Asked for once per frame, in pixels, so that all batches move together.
        const engine::Point px = _shake->nextOffset();
        const float scale = pixelsPerPoint();
        _offset = engine::Point(px.x / scale, px.y / scale);
        // Grown about the centre by twice the offset, the moved picture still reaches past every
        // edge of the screen: no strip of the clear colour shows beside it.
        if (_designSize.width > 0.f && _designSize.height > 0.f)
            _zoom = 1.f + 2.f * std::max(std::abs(_offset.x) / _designSize.width,
                                         std::abs(_offset.y) / _designSize.height);
    }
    if (_inner) _inner->beginFrame();
}

engine::Point ScreenEffectsBackend::shaken(const engine::Point& p) const {
    const float cx = 0.5f * _designSize.width, cy = 0.5f * _designSize.height;
    return engine::Point(cx + (p.x - cx) * _zoom + _offset.x, cy + (p.y - cy) * _zoom + _offset.y);
}

void ScreenEffectsBackend::drawBatch(const engine::DrawBatch& batch) {
    if (!_inner) return;
    if (_offset.x == 0.f && _offset.y == 0.f) {
        _inner->drawBatch(batch);
        return;
    }
    // Only the vertices this batch uses: the renderer hands every batch the frame's whole array.
    std::size_t lo = batch.vertexCount, hi = 0;
    for (std::size_t i = 0; i < batch.indexCount; ++i) {
        lo = std::min<std::size_t>(lo, batch.indices[i]);
        hi = std::max<std::size_t>(hi, batch.indices[i]);
    }
    // This also keeps lo and hi meaningful for the copy below: with no indices they would still
    // hold their starting values.
    if (batch.indexCount == 0 || hi >= batch.vertexCount) return;
    _shifted.assign(batch.vertices + lo, batch.vertices + hi + 1);
    for (engine::Vertex& v : _shifted)
        v.position = shaken(v.position);
    _rebased.resize(batch.indexCount);
    // Indices must count from the start of the copied range: if a batch uses vertices 500 to 503,
    // lo is 500 and they become 0 to 3.
    for (std::size_t i = 0; i < batch.indexCount; ++i)
        _rebased[i] = static_cast<std::uint16_t>(batch.indices[i] - lo);
    engine::DrawBatch moved = batch;
    moved.vertices = _shifted.data();
    moved.vertexCount = _shifted.size();
    moved.indices = _rebased.data();
    // Clipped content moves with its clip, as if the whole screen moved.
    if (moved.clipped) {
        // The origin goes through the same mapping as the vertices, while the size only takes the
        // zoom, since an offset does not change a length.
        moved.clip.origin = shaken(moved.clip.origin);
        moved.clip.size = engine::Size(moved.clip.size.width * _zoom, moved.clip.size.height * _zoom);
    }
    _inner->drawBatch(moved);
}

void ScreenEffectsBackend::endFrame() {
    _overlayDrawn = false;
    AdOverlayState state;
    if (_screen) state = _screen->adState();
    if (state.showing && _inner) {
        // The builder only appends, so last frame's shapes have to go first.
        _overlay.clear();
        buildAdOverlay(_overlay, _designSize, state.secondsLeft);
        drawMesh(_overlay);
        _overlayDrawn = true;
        _overlaySeconds = adCountdownSeconds(state.secondsLeft);
    }
    // Over everything, the advertisement included: the player must see that the session is recorded.
    if (_inner && _screen && _screen->markShown()) {
        _mark.clear();
        buildRecordingMark(_mark, _designSize);
        drawMesh(_mark);
    }
    if (_inner) _inner->endFrame();
}

// Needs a non-null _inner, which endFrame checks before both calls. The blend mode matches the
// overlay colours, whose red, green and blue are not multiplied by alpha.
void ScreenEffectsBackend::drawMesh(const SolidMesh& mesh) {
    engine::DrawBatch batch;
    batch.blend = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    batch.vertices = mesh.vertices.data();
    batch.vertexCount = mesh.vertices.size();
    batch.indices = mesh.indices.data();
    batch.indexCount = mesh.indices.size();
    _inner->drawBatch(batch);
}

} // namespace host
