#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace host {

// Solid-colour triangles for the host's own overlays: needs no asset and no texture, so the
// overlay draws the same on every backend and even when the game's fonts are missing.
struct SolidMesh {
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint16_t> indices;

    // Adds an axis-aligned rectangle (design points, y up); an opaque one covers every pixel once more.
    void addRect(const engine::Rect& rect, const engine::Color4B& color);
    void clear() {
        vertices.clear();
        indices.clear();
    }
};

// A 5 x 7 dot font with the letters the host's messages use, the digits and the space;
// other characters leave a gap. One dot is `dot` design points square; glyphs advance 6 dots.
namespace pixelfont {

// Width in design points of text drawn with the given dot size.
float textWidth(const std::string& text, float dot);
// Height in design points of one line (7 dots).
inline float textHeight(float dot) {
    return 7.f * dot;
}
// Adds text with its lower-left corner at origin.
void addText(SolidMesh& mesh, const std::string& text, const engine::Point& origin, float dot,
             const engine::Color4B& color);
// Adds text centred horizontally on centreX, its baseline at y.
void addTextCentred(SolidMesh& mesh, const std::string& text, float centreX, float y, float dot,
                    const engine::Color4B& color);
// Whether the font has a glyph for the character (space counts).
bool hasGlyph(char c);

} // namespace pixelfont

} // namespace host
