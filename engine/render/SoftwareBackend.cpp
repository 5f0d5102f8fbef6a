#include "engine/render/SoftwareBackend.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;

// Blend factor for one channel; c is the channel index (3 = alpha).
inline float factor(std::uint32_t f, const float* src, const float* dst, int c) {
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
        return c == 3 ? 1.f : 0.f;
    }
}

inline float edge(const Point& a, const Point& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Shared edges belong to exactly one of the two triangles (no double blending).
inline bool ownsEdge(const Point& a, const Point& b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    return dy > 0.f || (dy == 0.f && dx > 0.f);
}

} // namespace

SoftwareBackend::SoftwareBackend(int width, int height) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads reports the machine's cores but cannot start a thread.
    _threads = 1;
#else
    _threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
#endif
    resize(width, height);
}

void SoftwareBackend::resize(int width, int height) {
    _width = std::clamp(width, 0, kMaxSide);
    _height = std::clamp(height, 0, kMaxSide);
    _pixels.assign(std::size_t(_width) * _height * 4, 0);
    clear();
}

void SoftwareBackend::clear() {
    clear(_clearColor);
}

void SoftwareBackend::clear(const Color4B& c) {
    for (std::size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        _pixels[i] = c.r;
        _pixels[i + 1] = c.g;
        _pixels[i + 2] = c.b;
        _pixels[i + 3] = c.a;
    }
}

Color4B SoftwareBackend::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT;
    const std::uint8_t* p = &_pixels[(std::size_t(y) * _width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SoftwareBackend::pixelAtDesignPoint(const Point& designPoint) const {
    Point p = getViewTransform().apply(designPoint);
    return pixelAt(int(std::floor(p.x)), int(std::floor(p.y)));
}

bool SoftwareBackend::savePng(const std::string& path) const {
    return writePng(path, _width, _height, _pixels.data());
}

AffineTransform SoftwareBackend::getViewTransform() const {
    return showAllTransform(_designSize, _width, _height);
}

void SoftwareBackend::beginFrame() {
    _batches = 0;
    if (_clearOnBegin) clear();
}

void SoftwareBackend::drawBatch(const DrawBatch& batch) {
    ++_batches;
    if (_width == 0 || _height == 0) return;
    AffineTransform view = getViewTransform();
    // Draw only inside the letter-boxed design area, and inside the clip when one is set.
    Rect vp = showAllViewport(_designSize, _width, _height);
    float bx0 = vp.getMinX(), by0 = vp.getMinY(), bx1 = vp.getMaxX(), by1 = vp.getMaxY();
    if (batch.clipped) {
        Rect c = view.apply(batch.clip);
        bx0 = std::fmax(bx0, c.getMinX());
        by0 = std::fmax(by0, c.getMinY());
        bx1 = std::fmin(bx1, c.getMaxX());
        by1 = std::fmin(by1, c.getMaxY());
    }
    ClipBox box{std::max(0, int(std::lround(bx0))), std::max(0, int(std::lround(by0))),
                std::min(_width, int(std::lround(bx1))), std::min(_height, int(std::lround(by1)))};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    const Texture2D* tex = batch.texture;
    if (tex && (tex->getPixelsWide() <= 0 || tex->getPixelsHigh() <= 0 ||
                tex->getPixels().size() < std::size_t(tex->getPixelsWide()) * tex->getPixelsHigh() * 4)) {
        tex = nullptr;
    }
    // Small batches are not worth a thread; large ones split the box into bands.
    unsigned bands = _threads;
    int rows = box.y1 - box.y0;
    if (batch.indexCount < 3 * 256 || rows < 64) bands = 1;
    bands = std::min<unsigned>(bands, unsigned(rows / 16 > 0 ? rows / 16 : 1));
    if (bands <= 1) {
        drawBand(batch, view, tex, box);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(bands - 1);
    for (unsigned b = 1; b < bands; ++b) {
        ClipBox part{box.x0, box.y0 + int(rows * std::int64_t(b) / bands), box.x1,
                     box.y0 + int(rows * std::int64_t(b + 1) / bands)};
        workers.emplace_back([this, &batch, &view, tex, part] { drawBand(batch, view, tex, part); });
    }
    drawBand(batch, view, tex, ClipBox{box.x0, box.y0, box.x1, box.y0 + rows / int(bands)});
    for (std::thread& t : workers)
        t.join();
}

void SoftwareBackend::drawBand(const DrawBatch& batch, const AffineTransform& view, const Texture2D* tex,
                               const ClipBox& box) {
    for (std::size_t i = 0; i + 2 < batch.indexCount; i += 3) {
        std::uint16_t ia = batch.indices[i], ib = batch.indices[i + 1], ic = batch.indices[i + 2];
        if (ia >= batch.vertexCount || ib >= batch.vertexCount || ic >= batch.vertexCount) continue;
        const Vertex& a = batch.vertices[ia];
        const Vertex& b = batch.vertices[ib];
        const Vertex& c = batch.vertices[ic];
        rasterise(a, b, c, view.apply(a.position), view.apply(b.position), view.apply(c.position), tex,
                  batch.blend, box);
    }
}

namespace {

enum class BlendKind { Premultiplied, Alpha, Additive, AddOne, Opaque, Generic };

BlendKind kindOf(const BlendFunc& b) {
    if (b.src == 1 && b.dst == 771) return BlendKind::Premultiplied;
    if (b.src == 770 && b.dst == 771) return BlendKind::Alpha;
    if (b.src == 770 && b.dst == 1) return BlendKind::Additive;
    if (b.src == 1 && b.dst == 1) return BlendKind::AddOne;
    if (b.src == 1 && b.dst == 0) return BlendKind::Opaque;
    return BlendKind::Generic;
}

inline std::uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    return std::uint8_t(v + 0.5f);
}

// The four texels around (x0, y0), clamped to the texture, and the two rows blended across by ax
// (0..256) in 8-bit fixed point: top and bottom per channel, times 256.
inline void bilinearRows(const std::uint8_t* px, int w, int h, int x0, int y0, int ax, int* top, int* bot) {
    int x1 = x0 + 1, y1 = y0 + 1;
    x0 = x0 < 0 ? 0 : (x0 >= w ? w - 1 : x0);
    x1 = x1 < 0 ? 0 : (x1 >= w ? w - 1 : x1);
    y0 = y0 < 0 ? 0 : (y0 >= h ? h - 1 : y0);
    y1 = y1 < 0 ? 0 : (y1 >= h ? h - 1 : y1);
    const std::uint8_t* p00 = px + (std::size_t(y0) * w + x0) * 4;
    const std::uint8_t* p10 = px + (std::size_t(y0) * w + x1) * 4;
    const std::uint8_t* p01 = px + (std::size_t(y1) * w + x0) * 4;
    const std::uint8_t* p11 = px + (std::size_t(y1) * w + x1) * 4;
    for (int i = 0; i < 4; ++i) {
        top[i] = p00[i] * 256 + (p10[i] - p00[i]) * ax;
        bot[i] = p01[i] * 256 + (p11[i] - p01[i]) * ax;
    }
}

// Bilinear fetch in 8-bit fixed point; u, v in texels with the centre of texel 0 at 0.5.
inline void fetchBilinear(const std::uint8_t* px, int w, int h, float fu, float fv, float* out) {
    float fx = fu - 0.5f, fy = fv - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    int ax = int((fx - float(x0)) * 256.f), ay = int((fy - float(y0)) * 256.f);
    int top[4], bot[4];
    bilinearRows(px, w, h, x0, y0, ax, top, bot);
    for (int i = 0; i < 4; ++i)
        out[i] = float(top[i] * 256 + (bot[i] - top[i]) * ay) * (1.f / (65536.f * 255.f));
}

// a * b / 255, rounded, for bytes.
inline int mul255(int a, int b) {
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Bilinear fetch in integers; fu, fv in 1/256 texel units with texel centres at 128.
inline void fetchBilinearInt(const std::uint8_t* px, int w, int h, int fu, int fv, int* out) {
    int fx = fu - 128, fy = fv - 128;
    int x0 = fx >> 8, y0 = fy >> 8;
    int ax = fx & 255, ay = fy & 255;
    int top[4], bot[4];
    bilinearRows(px, w, h, x0, y0, ax, top, bot);
    for (int i = 0; i < 4; ++i)
        out[i] = (top[i] * 256 + (bot[i] - top[i]) * ay + 32768) >> 16;
}

// Two 8-bit lanes per word (bytes 0 and 2): the usual packed-pixel arithmetic.
constexpr std::uint32_t kLanes = 0x00FF00FFu;

inline std::uint32_t lerpLanes(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    return ((a * (256 - t) + b * t) >> 8) & kLanes;
}

// Each lane times s / 255 (s 0..255), rounded.
inline std::uint32_t scaleLanes(std::uint32_t x, std::uint32_t s) {
    std::uint32_t t = x * s + 0x00800080u;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// Bilinear fetch of a packed RGBA texel; fu, fv in 1/256 texel units with texel centres at 128.
inline std::uint32_t fetchPacked(const std::uint32_t* px, int w, int h, int fu, int fv) {
    int fx = fu - 128, fy = fv - 128;
    int x0 = fx >> 8, y0 = fy >> 8;
    std::uint32_t ax = std::uint32_t(fx & 255), ay = std::uint32_t(fy & 255);
    int x1 = x0 + 1, y1 = y0 + 1;
    x0 = x0 < 0 ? 0 : (x0 >= w ? w - 1 : x0);
    x1 = x1 < 0 ? 0 : (x1 >= w ? w - 1 : x1);
    y0 = y0 < 0 ? 0 : (y0 >= h ? h - 1 : y0);
    y1 = y1 < 0 ? 0 : (y1 >= h ? h - 1 : y1);
    std::uint32_t p00 = px[std::size_t(y0) * w + x0], p10 = px[std::size_t(y0) * w + x1];
    std::uint32_t p01 = px[std::size_t(y1) * w + x0], p11 = px[std::size_t(y1) * w + x1];
    std::uint32_t rbTop = lerpLanes(p00 & kLanes, p10 & kLanes, ax);
    std::uint32_t agTop = lerpLanes((p00 >> 8) & kLanes, (p10 >> 8) & kLanes, ax);
    std::uint32_t rbBot = lerpLanes(p01 & kLanes, p11 & kLanes, ax);
    std::uint32_t agBot = lerpLanes((p01 >> 8) & kLanes, (p11 >> 8) & kLanes, ax);
    return lerpLanes(rbTop, rbBot, ay) | (lerpLanes(agTop, agBot, ay) << 8);
}

} // namespace

void SoftwareBackend::rasterise(const Vertex& va, const Vertex& vb, const Vertex& vc, const Point& pa0,
                                const Point& pb0, const Point& pc0, const Texture2D* tex,
                                const BlendFunc& blend, const ClipBox& box) {
    const Vertex* v[3] = {&va, &vb, &vc};
    Point p[3] = {pa0, pb0, pc0};
    float area = edge(p[0], p[1], p[2].x, p[2].y);
    if (!std::isfinite(area) || std::fabs(area) < 1e-8f) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(p[1], p[2]);
        area = -area;
    }
    float minX = std::fmin(p[0].x, std::fmin(p[1].x, p[2].x));
    float maxX = std::fmax(p[0].x, std::fmax(p[1].x, p[2].x));
    float minY = std::fmin(p[0].y, std::fmin(p[1].y, p[2].y));
    float maxY = std::fmax(p[0].y, std::fmax(p[1].y, p[2].y));
    int x0 = std::max(box.x0, int(std::floor(minX)));
    int x1 = std::min(box.x1 - 1, int(std::ceil(maxX)));
    int y0 = std::max(box.y0, int(std::floor(minY)));
    int y1 = std::min(box.y1 - 1, int(std::ceil(maxY)));
    if (x0 > x1 || y0 > y1) return;

    bool own[3] = {ownsEdge(p[1], p[2]), ownsEdge(p[2], p[0]), ownsEdge(p[0], p[1])};
    float inv = 1.f / area;
    // Edge functions and every attribute are affine in x: step them along each row.
    float edx[3] = {-(p[2].y - p[1].y), -(p[0].y - p[2].y), -(p[1].y - p[0].y)};
    float attr[3][6];
    for (int k = 0; k < 3; ++k) {
        attr[k][0] = v[k]->color.r * (1.f / 255.f);
        attr[k][1] = v[k]->color.g * (1.f / 255.f);
        attr[k][2] = v[k]->color.b * (1.f / 255.f);
        attr[k][3] = v[k]->color.a * (1.f / 255.f);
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
    const int dU = int(std::lround(dAttr[4] * 256.f)), dV = int(std::lround(dAttr[5] * 256.f));

    for (int y = y0; y <= y1; ++y) {
        float py = y + 0.5f;
        float px = x0 + 0.5f;
        float w[3] = {edge(p[1], p[2], px, py), edge(p[2], p[0], px, py), edge(p[0], p[1], px, py)};
        // Narrow the row to where all three edges may be non-negative (one pixel of slack each side;
        // the exact test below decides).
        int lo = x0, hi = x1;
        bool empty = false;
        for (int k = 0; k < 3; ++k) {
            if (edx[k] > 0.f) {
                float t = -w[k] / edx[k];
                if (t > 0.f) lo = std::max(lo, x0 + int(t) - 1);
            } else if (edx[k] < 0.f) {
                float t = w[k] / -edx[k];
                if (t < 0.f)
                    empty = true;
                else
                    hi = std::min(hi, x0 + int(t) + 1);
            } else if (w[k] < 0.f) {
                empty = true;
            }
        }
        if (empty || lo > hi) continue;
        float skip = float(lo - x0);
        for (int k = 0; k < 3; ++k)
            w[k] += edx[k] * skip;
        float l0 = w[0] * inv, l1 = w[1] * inv, l2 = w[2] * inv;
        float val[6];
        for (int a = 0; a < 6; ++a)
            val[a] = attr[0][a] * l0 + attr[1][a] * l1 + attr[2][a] * l2;
        std::uint8_t* d = &_pixels[(std::size_t(y) * _width + lo) * 4];
        if (fast && kind == BlendKind::Premultiplied && !nearest) {
            // Packed path: premultiplied texels, one colour, source-over.
            const auto* packed = reinterpret_cast<const std::uint32_t*>(texels);
            const bool white = fc[0] == 255 && fc[1] == 255 && fc[2] == 255 && fc[3] == 255;
            const bool grey = fc[0] == fc[3] && fc[1] == fc[3] && fc[2] == fc[3];
            auto* dp = reinterpret_cast<std::uint32_t*>(d);
            int U = int(std::lround(val[4] * 256.f)), V = int(std::lround(val[5] * 256.f));
            for (int x = lo; x <= hi; ++x, ++dp, U += dU, V += dV) {
                bool inside = w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && (w[0] != 0 || own[0]) &&
                              (w[1] != 0 || own[1]) && (w[2] != 0 || own[2]);
                w[0] += edx[0], w[1] += edx[1], w[2] += edx[2];
                if (!inside) continue;
                std::uint32_t t = fetchPacked(packed, tw, th, U, V);
                std::uint32_t rb = t & kLanes, ag = (t >> 8) & kLanes;
                if (!white) {
                    if (grey) {
                        rb = scaleLanes(rb, std::uint32_t(fc[3]));
                        ag = scaleLanes(ag, std::uint32_t(fc[3]));
                    } else {
                        rb = std::uint32_t(mul255(int(rb & 255), fc[0])) |
                             (std::uint32_t(mul255(int(rb >> 16), fc[2])) << 16);
                        ag = std::uint32_t(mul255(int(ag & 255), fc[1])) |
                             (std::uint32_t(mul255(int(ag >> 16), fc[3])) << 16);
                    }
                }
                std::uint32_t sa = ag >> 16;
                if (sa == 0 && rb == 0 && ag == 0) continue;
                std::uint32_t dv = *dp;
                std::uint32_t keep = 255 - sa;
                std::uint32_t orb = rb + scaleLanes(dv & kLanes, keep);
                std::uint32_t oag = ag + scaleLanes((dv >> 8) & kLanes, keep);
                // Saturate lanes that passed 255 (rounding can carry one over).
                orb |= ((orb >> 8) & 0x00010001u) * 0xFFu;
                oag |= ((oag >> 8) & 0x00010001u) * 0xFFu;
                *dp = (orb & kLanes) | ((oag & kLanes) << 8);
            }
            continue;
        }
        if (fast) {
            int U = int(std::lround(val[4] * 256.f)), V = int(std::lround(val[5] * 256.f));
            for (int x = lo; x <= hi; ++x, d += 4, U += dU, V += dV) {
                bool inside = w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && (w[0] != 0 || own[0]) &&
                              (w[1] != 0 || own[1]) && (w[2] != 0 || own[2]);
                w[0] += edx[0], w[1] += edx[1], w[2] += edx[2];
                if (!inside) continue;
                int t[4];
                if (nearest) {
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
                    if ((sc[0] | sc[1] | sc[2] | sa) == 0) continue;
                    int keep = 255 - sa;
                    for (int c = 0; c < 4; ++c)
                        d[c] = std::uint8_t(std::min(255, sc[c] + mul255(d[c], keep)));
                } else if (kind == BlendKind::Alpha) {
                    if (sa == 0) continue;
                    int keep = 255 - sa;
                    for (int c = 0; c < 4; ++c)
                        d[c] = std::uint8_t(std::min(255, mul255(sc[c], sa) + mul255(d[c], keep)));
                } else {
                    if (sa == 0) continue;
                    for (int c = 0; c < 4; ++c)
                        d[c] = std::uint8_t(std::min(255, mul255(sc[c], sa) + d[c]));
                }
            }
            continue;
        }
        for (int x = lo; x <= hi; ++x, d += 4) {
            bool inside = w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && (w[0] != 0 || own[0]) &&
                          (w[1] != 0 || own[1]) && (w[2] != 0 || own[2]);
            if (inside) {
                float src[4];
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
                        fetchBilinear(texels, tw, th, val[4], val[5], t);
                    }
                    for (int c = 0; c < 4; ++c)
                        src[c] *= t[c];
                }
                float sa = src[3];
                switch (kind) {
                case BlendKind::Premultiplied:
                    if (sa <= 0.f && src[0] <= 0.f && src[1] <= 0.f && src[2] <= 0.f) break;
                    for (int c = 0; c < 4; ++c)
                        d[c] = toByte(src[c] * 255.f + d[c] * (1.f - sa));
                    break;
                case BlendKind::Alpha:
                    if (sa <= 0.f) break;
                    for (int c = 0; c < 4; ++c)
                        d[c] = toByte(src[c] * sa * 255.f + d[c] * (1.f - sa));
                    break;
                case BlendKind::Additive:
                    if (sa <= 0.f) break;
                    for (int c = 0; c < 4; ++c)
                        d[c] = toByte(src[c] * sa * 255.f + d[c]);
                    break;
                case BlendKind::AddOne:
                    for (int c = 0; c < 4; ++c)
                        d[c] = toByte(src[c] * 255.f + d[c]);
                    break;
                case BlendKind::Opaque:
                    for (int c = 0; c < 4; ++c)
                        d[c] = toByte(src[c] * 255.f);
                    break;
                case BlendKind::Generic: {
                    float dst[4] = {d[0] * (1.f / 255.f), d[1] * (1.f / 255.f), d[2] * (1.f / 255.f),
                                    d[3] * (1.f / 255.f)};
                    for (int c = 0; c < 4; ++c) {
                        float o =
                            src[c] * factor(blend.src, src, dst, c) + dst[c] * factor(blend.dst, src, dst, c);
                        d[c] = toByte(o * 255.f);
                    }
                    break;
                }
                }
            }
            for (int k = 0; k < 3; ++k)
                w[k] += edx[k];
            for (int a = 0; a < 6; ++a)
                val[a] += dAttr[a];
        }
    }
}

} // namespace engine
