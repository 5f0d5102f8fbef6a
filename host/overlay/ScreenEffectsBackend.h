#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "host/overlay/AdOverlay.h"
#include "host/overlay/HostScreen.h"
#include "host/overlay/PixelFont.h"

namespace host {

class ScreenShake;

// Wraps the backend a target draws with and adds what the host shows over the game: the picture
// shifted (and grown a little, so its edges stay covered) while a shake runs, the advertisement overlay
// drawn after the game's frame, and the recording mark over both, as the run's screen says. None
// touches the game: they exist only in the pixels.
class ScreenEffectsBackend : public engine::RenderBackend {
public:
    // inner and screen are not owned and must outlive this. A null screen shows nothing over the
    // game; a null shake never shakes.
    ScreenEffectsBackend(engine::RenderBackend* inner, const HostScreen* screen, ScreenShake* shake);

    engine::RenderBackend* inner() const { return _inner; }
    // Window pixels per design point for the shake's offset (default: the director's view scale).
    void setPixelsPerPoint(float scale) { _pixelsPerPoint = scale; }

    void setDesignSize(const engine::Size& designSize) override;
    void beginFrame() override;
    void drawBatch(const engine::DrawBatch& batch) override;
    void endFrame() override;
    bool prepareTexture(engine::Texture2D* texture, std::size_t& budgetBytes) override {
        return _inner->prepareTexture(texture, budgetBytes);
    }

    // Whether the last frame carried the overlay, and the seconds it showed.
    bool overlayDrawn() const { return _overlayDrawn; }
    int overlaySeconds() const { return _overlaySeconds; }

private:
    float pixelsPerPoint() const;
    void drawMesh(const SolidMesh& mesh);
    // Where a design point is drawn while the picture shakes.
    engine::Point shaken(const engine::Point& p) const;

    engine::RenderBackend* _inner;
    const HostScreen* _screen;
    ScreenShake* _shake;
    float _pixelsPerPoint = 0.f;
    engine::Point _offset;
    float _zoom = 1.f;
    std::vector<engine::Vertex> _shifted;
    std::vector<std::uint16_t> _rebased;
    SolidMesh _overlay;
    SolidMesh _mark;
    bool _overlayDrawn = false;
    int _overlaySeconds = 0;
};

} // namespace host
