/*
 * Builds overlay shapes and text as indexed triangles in a SolidMesh. Text is looked up glyph by
 * glyph in a fixed dot table, and each run of dots becomes one addRect call. Everything is
 * appended, so a mesh that is reused must be cleared first, and what is added later is drawn on
 * top.
 */
#include "host/overlay/PixelFont.h"

#include <cstring>

namespace host {

void SolidMesh::addRect(const engine::Rect& rect, const engine::Color4B& color) {
    // Taken before the corners are added, so the indices below point at this rectangle's own four
    // vertices. Indices are 16 bits wide, which limits one mesh to 65536 vertices, or 16384
    // rectangles.
    const std::uint16_t base = static_cast<std::uint16_t>(vertices.size());
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    const engine::Point corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (const engine::Point& p : corners) {
        engine::Vertex v;
        v.position = p;
        v.color = color;
        vertices.push_back(v);
    }
    // Corners run bottom left, bottom right, top left, top right. These two triangles share the
    // diagonal from corner 1 to corner 2, and both wind counter-clockwise with y up.
    const std::uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    for (std::uint16_t i : quad)
        indices.push_back(static_cast<std::uint16_t>(base + i));
    // An opaque rectangle is also laid across the other diagonal: drawing a pixel twice changes
    // nothing, and a rasteriser that drops pixels on the shared edge leaves no seam.
    if (color.a == 255) {
        // Split from corner 0 to corner 3 instead, with the same winding. A translucent rectangle
        // must not get this second pass, as it would blend twice and come out darker or denser
        // than its colour asks.
        const std::uint16_t other[6] = {0, 1, 3, 0, 3, 2};
        for (std::uint16_t i : other)
            indices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

namespace pixelfont {

namespace {

struct Glyph {
    char c;
    const char* rows[7]; // top row first, '#' is a dot
};

// Each row needs exactly five characters, because addText reads columns 0 to 4 without looking for
// the end. A new overlay message needs its missing letters added here, or they show as gaps. Upper
// and lower case are separate entries.
const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
};

const Glyph* find(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

} // namespace

bool hasGlyph(char c) {
    return c == ' ' || find(c) != nullptr;
}

float textWidth(const std::string& text, float dot) {
    if (text.empty()) return 0.f;
    // Each glyph takes 5 dots and a gap of 1, and the gap after the last is dropped: "REC" is 6 *
    // 3 - 1 = 17 dots wide.
    return (6.f * float(text.size()) - 1.f) * dot;
}

void addText(SolidMesh& mesh, const std::string& text, const engine::Point& origin, float dot,
             const engine::Color4B& color) {
    float x = origin.x;
    for (char c : text) {
        if (const Glyph* g = find(c)) {
            for (int row = 0; row < 7; ++row) {
                const char* bits = g->rows[row];
                // Rows are stored top first while y grows upwards, so row 0 sits 6 dots above the
                // origin and row 6 on it.
                const float y = origin.y + float(6 - row) * dot;
                // One rectangle per run of dots keeps the mesh small.
                for (int col = 0; col < 5;) {
                    if (bits[col] != '#') {
                        ++col;
                        continue;
                    }
                    int end = col;
                    // Ends one past the last dot of the run: "#...#" gives two rectangles one dot
                    // wide, "#####" a single one five dots wide.
                    while (end < 5 && bits[end] == '#')
                        ++end;
                    mesh.addRect(engine::Rect(x + float(col) * dot, y, float(end - col) * dot, dot), color);
                    col = end;
                }
            }
        }
        // Advances for a space or an unknown character too, which keeps the drawn width equal to
        // textWidth.
        x += 6.f * dot;
    }
}

void addTextCentred(SolidMesh& mesh, const std::string& text, float centreX, float y, float dot,
                    const engine::Color4B& color) {
    addText(mesh, text, engine::Point(centreX - 0.5f * textWidth(text, dot), y), dot, color);
}

} // namespace pixelfont

} // namespace host
