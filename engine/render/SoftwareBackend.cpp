// The same pixels on every machine: float arithmetic exactly as written, never fused into
// multiply-adds where the processor has them (arm64 compilers fuse by default, x86-64 and
// WebAssembly have no fused form to use).
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "engine/render/SoftwareBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/render/SoftwareBackendRows.h"
#include "engine/render/SoftwareBackendSpans.h"

namespace engine {

namespace {

// Rasterises batches of indexed triangles into an RGBA8 byte buffer held in memory. A batch goes
// from drawBatch, which works out the pixel box and may cut it into bands of rows, to drawBand,
// which walks the triangles, and on to rasterise, which picks a row, integer or float path by
// texture, colour and blend. Bands write disjoint rows of the shared buffer, so they need no lock.
// While the surface is opaque, its alpha stays at 255 between batches, and the blending code
// relies on that.
constexpr int kMaxSide = 16384;

// Blend factor for one channel; c is the channel index (3 = alpha).
inline float factor(std::uint32_t f, const float* src, const float* dst, int c) {
    // The cases are the numeric values of the GL blend factors, and src and dst hold channels in
    // 0..1. Factors that read dst[3] get 1 on an opaque surface because the caller puts 1 there.
    switch (f) {
    case 0:
        return 0.f;
    case 1:
        return 1.f;
    case 768:
        return src[c];
    case 769:
        return 1.f - src[c];
    case 770:
        return src[3];
    case 771:
        return 1.f - src[3];
    case 772:
        return dst[3];
    case 773:
        return 1.f - dst[3];
    case 774:
        return dst[c];
    case 775:
        return 1.f - dst[c];
    case 776:
        return c == 3 ? 1.f : std::fmin(src[3], 1.f - dst[3]); // SRC_ALPHA_SATURATE
    default:
        // An unknown factor counts as 0 for colour and 1 for alpha.
        return c == 3 ? 1.f : 0.f;
    }
}

// Twice the signed area of the triangle a, b, (px, py): zero on the line through a and b, with the
// sign telling the side. For a = (0, 0), b = (4, 0) and the point (0, 3) it gives 4 * 3 - 0 = 12.
inline float edge(const Point& a, const Point& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

} // namespace

SoftwareBackend::SoftwareBackend(int width, int height) {
    // One thread: the game's frames are many batches of small fills, on which bands cost more than
    // they save (and far more on a loaded machine); a caller with large fills and idle cores asks.
    _threads = 1;
    resize(width, height);
}

// Replaces the buffer's contents, so pointers into it taken earlier must not be used afterwards.
// Sides are clamped, negative ones to 0; at the upper limit 16384 * 16384 * 4 bytes is 1 GiB. A
// zero side leaves no pixels, which drawBatch checks before touching any.
void SoftwareBackend::resize(int width, int height) {
    _width = std::clamp(width, 0, kMaxSide);
    _height = std::clamp(height, 0, kMaxSide);
    _pixels.assign(std::size_t(_width) * _height * 4, 0);
    clear();
}

void SoftwareBackend::clear() {
    clear(_clearColor);
}

// Turning it on has to repair alpha already stored, since later draws assume 255 throughout.
// Turning it off leaves the pixels as they are.
void SoftwareBackend::setOpaque(bool on) {
    _opaque = on;
    if (on) restoreOpaqueAlpha(ClipBox{0, 0, _width, _height});
}

void SoftwareBackend::restoreOpaqueAlpha(const ClipBox& box) {
    for (int y = box.y0; y < box.y1; ++y) {
        // Starts at the alpha byte of the row's first pixel and steps a whole pixel at a time, so
        // colours stay untouched. The box must lie within the surface; nothing here clips it.
        std::uint8_t* p = &_pixels[(std::size_t(y) * _width + box.x0) * 4 + 3];
        for (int x = box.x0; x < box.x1; ++x, p += 4)
            *p = 255;
    }
}

void SoftwareBackend::clear(const Color4B& c) {
    // The bytes are laid out in memory order and copied into the word, so the result is RGBA
    // whatever the machine's byte order.
    const std::uint8_t bytes[4] = {c.r, c.g, c.b, _opaque ? std::uint8_t(255) : c.a};
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    // Two pixels a store.
    const std::uint64_t pair = std::uint64_t(word) | (std::uint64_t(word) << 32);
    const std::size_t pixels = _pixels.size() / 4;
    auto* pairs = reinterpret_cast<std::uint64_t*>(_pixels.data());
    std::fill(pairs, pairs + pixels / 2, pair);
    // An odd pixel count leaves one pixel over: a 3 x 3 surface has 9, so four pairs cover 0 to 7
    // and this writes pixel 8.
    if (pixels % 2) std::memcpy(&_pixels[(pixels - 1) * 4], &word, 4);
}

Color4B SoftwareBackend::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT;
    const std::uint8_t* p = &_pixels[(std::size_t(y) * _width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SoftwareBackend::pixelAtDesignPoint(const Point& designPoint) const {
    Point p = getViewTransform().apply(designPoint);
    // Floor, not truncation: -0.5 becomes -1 and reads as outside, where a plain cast would give
    // column 0.
    return pixelAt(int(std::floor(p.x)), int(std::floor(p.y)));
}

bool SoftwareBackend::savePng(const std::string& path) const {
    return writePng(path, _width, _height, _pixels.data());
}

// Worked out afresh on each call, so it follows a resize or a new design size without any cached
// state to refresh.
AffineTransform SoftwareBackend::getViewTransform() const {
    return showAllTransform(_designSize, _width, _height);
}

void SoftwareBackend::beginFrame() {
    // The count restarts even when the surface keeps its pixels.
    _batches = 0;
    if (_clearOnBegin) clear();
}

void SoftwareBackend::drawBatch(const DrawBatch& batch) {
    // Counted before the early returns, so a batch that is clipped away entirely still adds one.
    ++_batches;
    if (_width == 0 || _height == 0) return;
    AffineTransform view = getViewTransform();
    // Draw only inside the letter-boxed design area, and inside the clip when one is set.
    Rect vp = showAllViewport(_designSize, _width, _height);
    float bx0 = vp.getMinX(), by0 = vp.getMinY(), bx1 = vp.getMaxX(), by1 = vp.getMaxY();
    if (batch.clipped) {
        // The clip arrives in design coordinates and goes through the same map as the vertices, so
        // both land on the same pixel grid. It can only shrink the letter-boxed area.
        Rect c = view.apply(batch.clip);
        bx0 = std::fmax(bx0, c.getMinX());
        by0 = std::fmax(by0, c.getMinY());
        bx1 = std::fmin(bx1, c.getMaxX());
        by1 = std::fmin(by1, c.getMaxY());
    }
    using software_rows::roundToInt;
    // Edges round to whole pixels and are then held to the surface. Everything drawn later stays
    // in this box, which is what keeps the pixel writes in bounds.
    ClipBox box{std::max(0, int(roundToInt(bx0))), std::max(0, int(roundToInt(by0))),
                std::min(_width, int(roundToInt(bx1))), std::min(_height, int(roundToInt(by1)))};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    const Texture2D* tex = batch.texture;
    // A texture with no size, or with fewer bytes than its size calls for, is dropped and the
    // batch is drawn in its vertex colours alone. The samplers index texels by width and height,
    // so they depend on this check.
    if (tex && (tex->getPixelsWide() <= 0 || tex->getPixelsHigh() <= 0 ||
                tex->getPixels().size() < std::size_t(tex->getPixelsWide()) * tex->getPixelsHigh() * 4)) {
        tex = nullptr;
    }
    // Small batches are not worth a thread; large ones split the box into bands.
    unsigned bands = _threads;
    int rows = box.y1 - box.y0;
    if (batch.indexCount < 3 * 256 || rows < 64) bands = 1;
    // Keeps at least 16 rows to a band: with 100 rows and 8 threads, 100 / 16 allows 6 bands.
    bands = std::min<unsigned>(bands, unsigned(rows / 16 > 0 ? rows / 16 : 1));
    if (bands <= 1) {
        drawBand(batch, view, tex, box);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(bands - 1);
    for (unsigned b = 1; b < bands; ++b) {
        // Each band ends where the next begins. With 100 rows in 6 bands, the calling thread takes
        // rows 0 to 15, band 1 takes 16 to 32, and the last ends at 100. Every band walks the
        // whole batch in index order, so overlapping triangles blend in the same order as on one
        // thread.
        ClipBox part{box.x0, box.y0 + int(rows * std::int64_t(b) / bands), box.x1,
                     box.y0 + int(rows * std::int64_t(b + 1) / bands)};
        workers.emplace_back([this, &batch, &view, tex, part] { drawBand(batch, view, tex, part); });
    }
    drawBand(batch, view, tex, ClipBox{box.x0, box.y0, box.x1, box.y0 + rows / int(bands)});
    // The workers hold references to the batch and to the local view, so they must finish before
    // this returns.
    for (std::thread& t : workers)
        t.join();
}

namespace {

// The factor pairs that have a direct formula; Generic goes through factor() channel by channel.
enum class BlendKind { Premultiplied, Alpha, Additive, AddOne, Opaque, Generic };

using software_spans::FloatBlend;
using software_spans::toByte;

// The float rows' name for a blend other than the generic one.
FloatBlend floatBlendOf(BlendKind kind) {
    switch (kind) {
    case BlendKind::Premultiplied:
        return FloatBlend::Premultiplied;
    case BlendKind::Alpha:
        return FloatBlend::Alpha;
    case BlendKind::Additive:
        return FloatBlend::Additive;
    case BlendKind::AddOne:
        return FloatBlend::AddOne;
    // Generic would land here too and be drawn as Opaque, so callers must rule it out first, as
    // both uses in rasterise do.
    default:
        return FloatBlend::Opaque;
    }
}

BlendKind kindOf(const BlendFunc& b) {
    if (b.src == 1 && b.dst == 771) return BlendKind::Premultiplied;
    if (b.src == 770 && b.dst == 771) return BlendKind::Alpha;
    if (b.src == 770 && b.dst == 1) return BlendKind::Additive;
    if (b.src == 1 && b.dst == 1) return BlendKind::AddOne;
    if (b.src == 1 && b.dst == 0) return BlendKind::Opaque;
    return BlendKind::Generic;
}

// Over a destination alpha of 255 the result's alpha is 255 again: sa + 255 (255 - sa) / 255, or
// saturated by an added source.
bool keepsOpaqueAlpha(BlendKind kind) {
    // Alpha is left out because it scales the source alpha by itself: sa = 128 over 255 gives 64 +
    // 127 = 191. Opaque writes the source alpha as it is.
    return kind == BlendKind::Premultiplied || kind == BlendKind::Additive || kind == BlendKind::AddOne;
}

// a * b / 255, rounded, for bytes.
inline int mul255(int a, int b) {
    // Divides by 255 with shifts: 150 * 100 gives 15128, then (15128 + 59) >> 8 = 59, where 15000
    // / 255 is 58.8. Multiplying by 255 returns the other byte unchanged.
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Bilinear fetch in integers; fu, fv in 1/256 texel units with texel centres at 128.
inline void fetchBilinearInt(const std::uint8_t* px, int w, int h, int fu, int fv, int* out) {
    // Moves the origin to the first texel's centre. fu = 128 gives column 0 with weight 0; fu = 0
    // gives -128, so column -1 with weight 128, halfway between the two. The shift rounds down for
    // negatives, which keeps the weight in 0..255.
    int fx = fu - 128, fy = fv - 128;
    int x0 = fx >> 8, y0 = fy >> 8;
    int ax = fx & 255, ay = fy & 255;
    int top[4], bot[4];
    software_spans::bilinearRows(px, w, h, x0, y0, ax, top, bot);
    for (int i = 0; i < 4; ++i)
        out[i] = (top[i] * 256 + (bot[i] - top[i]) * ay + 32768) >> 16;
}

} // namespace

void SoftwareBackend::drawBand(const DrawBatch& batch, const AffineTransform& view, const Texture2D* tex,
                               const ClipBox& box) {
    // Starts inside out, so the first triangle's min and max set it, and it stays empty if nothing
    // is drawn. Each band has its own, so the alpha repair stays within that band's rows.
    ClipBox touched{box.x1, box.y1, box.x0, box.y0};
    // One or two indices left over at the end are ignored: with 7, the loop runs for 0 and 3 only.
    for (std::size_t i = 0; i + 2 < batch.indexCount; i += 3) {
        std::uint16_t ia = batch.indices[i], ib = batch.indices[i + 1], ic = batch.indices[i + 2];
        // A triangle naming a vertex past the end is skipped and the rest of the batch still
        // draws.
        if (ia >= batch.vertexCount || ib >= batch.vertexCount || ic >= batch.vertexCount) continue;
        const Vertex& a = batch.vertices[ia];
        const Vertex& b = batch.vertices[ib];
        const Vertex& c = batch.vertices[ic];
        rasterise(a, b, c, view.apply(a.position), view.apply(b.position), view.apply(c.position), tex,
                  batch.blend, box, touched);
    }
    // On an opaque surface (alpha 255 throughout) premultiplied, additive and one-plus-one blends
    // leave alpha at 255; the others write what their factors give, which a framebuffer without
    // alpha never keeps. The colours they wrote never read it (generic factors read 1).
    if (_opaque && !keepsOpaqueAlpha(kindOf(batch.blend)) && touched.x0 < touched.x1 &&
        touched.y0 < touched.y1)
        restoreOpaqueAlpha(touched);
}

// Puts the corners in one winding, bounds the triangle, then draws each row's run of covered
// pixels by the cheapest path that suits the texture, colour and blend. The box must lie within
// the surface and tex must have passed drawBatch's size check.
void SoftwareBackend::rasterise(const Vertex& va, const Vertex& vb, const Vertex& vc, const Point& pa0,
                                const Point& pb0, const Point& pc0, const Texture2D* tex,
                                const BlendFunc& blend, const ClipBox& box, ClipBox& touched) {
    const Vertex* v[3] = {&va, &vb, &vc};
    Point p[3] = {pa0, pb0, pc0};
    float area = edge(p[0], p[1], p[2].x, p[2].y);
    // Slivers and corners that are not finite stop here, before the division by area and the casts
    // to int below.
    if (!std::isfinite(area) || std::fabs(area) < 1e-8f) return;
    // Vertices and positions swap together, so attributes stay with their corners. Afterwards both
    // windings have a positive area, and the inside is the positive side of each edge.
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(p[1], p[2]);
        area = -area;
    }
    // A finite area means finite corners: plain comparisons find the bounds.
    float minX = std::min(p[0].x, std::min(p[1].x, p[2].x));
    float maxX = std::max(p[0].x, std::max(p[1].x, p[2].x));
    float minY = std::min(p[0].y, std::min(p[1].y, p[2].y));
    float maxY = std::max(p[0].y, std::max(p[1].y, p[2].y));
    // These bounds are inclusive, hence the box's end less one, and may be a pixel too wide. Only
    // the edge tests on each row decide coverage.
    int x0 = std::max(box.x0, int(software_rows::floorOf(minX)));
    int x1 = std::min(box.x1 - 1, int(software_rows::ceilOf(maxX)));
    int y0 = std::max(box.y0, int(software_rows::floorOf(minY)));
    int y1 = std::min(box.y1 - 1, int(software_rows::ceilOf(maxY)));
    if (x0 > x1 || y0 > y1) return;
    // Grows by the bounding box, not by the pixels really written; the + 1 turns the inclusive
    // ends back into exclusive ones.
    touched.x0 = std::min(touched.x0, x0);
    touched.y0 = std::min(touched.y0, y0);
    touched.x1 = std::max(touched.x1, x1 + 1);
    touched.y1 = std::max(touched.y1, y1 + 1);

    // Which pixels are inside comes from the edges alone (a shared edge's pixels go to exactly one
    // of its two triangles); the attributes are affine in x and step along each run.
    const float cornersX[3] = {p[0].x, p[1].x, p[2].x}, cornersY[3] = {p[0].y, p[1].y, p[2].y};
    const software_rows::Edges edges = software_rows::edgesOf(cornersX, cornersY, x0, x1);
    float inv = 1.f / area;
    // An edge's value changes by -dy for each column, so these times inv are the steps of the
    // corner weights.
    const float edx[3] = {-edges.dy[0], -edges.dy[1], -edges.dy[2]};
    float attr[3][6];
    for (int k = 0; k < 3; ++k) {
        attr[k][0] = v[k]->color.r * (1.f / 255.f);
        attr[k][1] = v[k]->color.g * (1.f / 255.f);
        attr[k][2] = v[k]->color.b * (1.f / 255.f);
        attr[k][3] = v[k]->color.a * (1.f / 255.f);
        // Texture coordinates are held in texels and colours in 0..1.
        attr[k][4] = tex ? v[k]->u * float(tex->getPixelsWide()) : 0.f;
        attr[k][5] = tex ? v[k]->v * float(tex->getPixelsHigh()) : 0.f;
    }
    float dAttr[6];
    for (int a = 0; a < 6; ++a)
        dAttr[a] = (attr[0][a] * edx[0] + attr[1][a] * edx[1] + attr[2][a] * edx[2]) * inv;
    const bool flat = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
    const BlendKind kind = kindOf(blend);
    const bool nearest = tex && !tex->isAntiAlias();
    const std::uint8_t* texels = tex ? tex->getPixels().data() : nullptr;
    const int tw = tex ? tex->getPixelsWide() : 0, th = tex ? tex->getPixelsHigh() : 0;
    // The common case (a textured quad of one colour, alpha or additive blending) runs in integers.
    const bool fast =
        texels && flat && tw <= 8192 && th <= 8192 &&
        (kind == BlendKind::Premultiplied || kind == BlendKind::Alpha || kind == BlendKind::Additive);
    const int fc[4] = {v[0]->color.r, v[0]->color.g, v[0]->color.b, v[0]->color.a};
    const std::uint8_t colour[4] = {v[0]->color.r, v[0]->color.g, v[0]->color.b, v[0]->color.a};
    const software_spans::Texels texelWords{reinterpret_cast<const std::uint32_t*>(texels), tw, th};
    const software_spans::ByteTexels byteTexels{texels, tw, th};
    // Steps in 1/256 texel: 64 texels across 128 pixels is 0.5 a pixel, so 128. Rounding costs up
    // to half a unit a step, or half a texel after 256 pixels.
    const int dU = int(software_rows::roundToInt(dAttr[4] * 256.f)),
              dV = int(software_rows::roundToInt(dAttr[5] * 256.f));

    software_rows::Row row;
    // One colour over bilinear texels, premultiplied source-over in integers or another simple
    // blend in floats: the rows' runs are found a batch at a time and drawn after, so finding one
    // does not wait on drawing the one before.
    const bool integerRows = fast && kind == BlendKind::Premultiplied && !nearest;
    // Takes the Opaque and AddOne blends, and the others when the texture is too large for the
    // integer path. Alpha and Additive on smaller textures go to the pixel loop below.
    const bool floatRows = !fast && texels && flat && !nearest && kind != BlendKind::Generic;
    if (integerRows || floatRows) {
        software_rows::Coordinates coordinates;
        for (int k = 0; k < 3; ++k) {
            coordinates.u[k] = attr[k][4];
            coordinates.v[k] = attr[k][5];
        }
        coordinates.inverseArea = inv;
        coordinates.du = dU;
        coordinates.dv = dV;
        software_rows::Run runs[software_rows::kRowsAtOnce];
        software_spans::Span spans[software_rows::kRowsAtOnce];
        auto* pixels = reinterpret_cast<std::uint32_t*>(_pixels.data());
        // A row yields at most one run, so arrays of kRowsAtOnce entries hold a whole batch. Rows
        // that miss the triangle yield none, which is why found can be less than the rows asked
        // for.
        for (int from = y0; from <= y1; from += software_rows::kRowsAtOnce) {
            const int to = std::min(y1, from + software_rows::kRowsAtOnce - 1);
            if (integerRows) {
                const int found =
                    software_rows::spansOfRows(edges, coordinates, from, to, pixels, _width, spans);
                software_spans::premultipliedBilinearRows(spans, found, texelWords, colour);
                continue;
            }
            const int found = software_rows::runsOfRows(edges, coordinates, from, to, runs);
            software_spans::FloatSpan floats[software_rows::kRowsAtOnce];
            for (int i = 0; i < found; ++i) {
                const software_rows::Run& run = runs[i];
                software_spans::FloatSpan& span = floats[i];
                span.u = run.texelU;
                span.v = run.texelV;
                span.du = dAttr[4];
                span.dv = dAttr[5];
                span.dst = &_pixels[(std::size_t(run.y) * _width + run.start) * 4];
                span.count = run.count;
            }
            software_spans::floatBilinearRows(floats, found, byteTexels, attr[0], floatBlendOf(kind));
        }
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        if (!software_rows::rowAt(edges, y, row)) continue;
        const int lo = row.lo, hi = row.hi;
        // The corner weights at the run's first pixel. Starting each row from exact values keeps
        // stepping errors from carrying over to the next row.
        const float l0 = row.w[0] * inv, l1 = row.w[1] * inv, l2 = row.w[2] * inv;
        float val[6];
        for (int a = 0; a < 6; ++a)
            val[a] = attr[0][a] * l0 + attr[1][a] * l1 + attr[2][a] * l2;
        std::uint8_t* d = &_pixels[(std::size_t(y) * _width + lo) * 4];
        if (fast) {
            int U = int(std::lround(val[4] * 256.f)), V = int(std::lround(val[5] * 256.f));
            for (int x = lo; x <= hi; ++x, d += 4, U += dU, V += dV) {
                int t[4];
                if (nearest) {
                    // The shift rounds down and the clamp repeats the border texel: U = -1 gives
                    // -1, then column 0.
                    int tx = std::clamp(U >> 8, 0, tw - 1), ty = std::clamp(V >> 8, 0, th - 1);
                    const std::uint8_t* tp = texels + (std::size_t(ty) * tw + tx) * 4;
                    t[0] = tp[0], t[1] = tp[1], t[2] = tp[2], t[3] = tp[3];
                } else {
                    fetchBilinearInt(texels, tw, th, U, V, t);
                }
                int sc[4] = {mul255(t[0], fc[0]), mul255(t[1], fc[1]), mul255(t[2], fc[2]),
                             mul255(t[3], fc[3])};
                int sa = sc[3];
                if (kind == BlendKind::Premultiplied) {
                    // A source of all zeros would leave the pixel as it is. The loop header still
                    // advances d, U and V on continue.
                    if ((sc[0] | sc[1] | sc[2] | sa) == 0) continue;
                    // With a source of 100, alpha 128 and 200 underneath, keep is 127 and the
                    // result is 100 + 100 = 200. The cap at 255 matters when a colour is larger
                    // than its alpha allows.
                    int keep = 255 - sa;
                    for (int c = 0; c < 4; ++c)
                        d[c] = std::uint8_t(std::min(255, sc[c] + mul255(d[c], keep)));
                } else if (kind == BlendKind::Alpha) {
                    if (sa == 0) continue;
                    int keep = 255 - sa;
                    for (int c = 0; c < 4; ++c)
                        d[c] = std::uint8_t(std::min(255, mul255(sc[c], sa) + mul255(d[c], keep)));
                } else {
                    // The destination is added whole, so only the cap at 255 limits the sum.
                    if (sa == 0) continue;
                    for (int c = 0; c < 4; ++c)
                        d[c] = std::uint8_t(std::min(255, mul255(sc[c], sa) + d[c]));
                }
            }
            continue;
        }
        for (int x = lo; x <= hi; ++x, d += 4) {
            float src[4];
            // A single colour is read from the corner, not from the stepped values, so it cannot
            // drift along the run.
            if (flat) {
                src[0] = attr[0][0], src[1] = attr[0][1], src[2] = attr[0][2], src[3] = attr[0][3];
            } else {
                src[0] = val[0], src[1] = val[1], src[2] = val[2], src[3] = val[3];
            }
            if (texels) {
                float t[4];
                if (nearest) {
                    int tx = std::clamp(int(std::floor(val[4])), 0, tw - 1);
                    int ty = std::clamp(int(std::floor(val[5])), 0, th - 1);
                    const std::uint8_t* tp = texels + (std::size_t(ty) * tw + tx) * 4;
                    for (int c = 0; c < 4; ++c)
                        t[c] = tp[c] * (1.f / 255.f);
                } else {
                    software_spans::fetchBilinear(texels, tw, th, val[4], val[5], t);
                }
                for (int c = 0; c < 4; ++c)
                    src[c] *= t[c];
            }
            if (kind == BlendKind::Generic) {
                // The old pixel is copied out before any channel is written, because a factor may
                // read the destination's alpha while another channel is being stored.
                float dst[4] = {d[0] * (1.f / 255.f), d[1] * (1.f / 255.f), d[2] * (1.f / 255.f),
                                _opaque ? 1.f : d[3] * (1.f / 255.f)};
                for (int c = 0; c < 4; ++c) {
                    float o =
                        src[c] * factor(blend.src, src, dst, c) + dst[c] * factor(blend.dst, src, dst, c);
                    d[c] = toByte(o * 255.f);
                }
            } else {
                software_spans::blendFloat(d, src, floatBlendOf(kind));
            }
            for (int a = 0; a < 6; ++a)
                val[a] += dAttr[a];
        }
    }
}

} // namespace engine
