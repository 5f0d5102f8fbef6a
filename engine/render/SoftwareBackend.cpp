#include "engine/render/SoftwareBackend.h"

#include <algorithm>
#include <cmath>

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

inline void sampleNearest(const Texture2D* t, float u, float v, float* out) {
    int w = t->getPixelsWide(), h = t->getPixelsHigh();
    int x = std::clamp(int(std::floor(u * w)), 0, w - 1);
    int y = std::clamp(int(std::floor(v * h)), 0, h - 1);
    const std::uint8_t* p = &t->getPixels()[(std::size_t(y) * w + x) * 4];
    for (int i = 0; i < 4; ++i)
        out[i] = p[i] * (1.f / 255.f);
}

inline void sampleBilinear(const Texture2D* t, float u, float v, float* out) {
    int w = t->getPixelsWide(), h = t->getPixelsHigh();
    float fx = u * w - 0.5f, fy = v * h - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float ax = fx - x0, ay = fy - y0;
    int x1 = std::clamp(x0 + 1, 0, w - 1), y1 = std::clamp(y0 + 1, 0, h - 1);
    x0 = std::clamp(x0, 0, w - 1);
    y0 = std::clamp(y0, 0, h - 1);
    const std::uint8_t* px = t->getPixels().data();
    const std::uint8_t* p00 = px + (std::size_t(y0) * w + x0) * 4;
    const std::uint8_t* p10 = px + (std::size_t(y0) * w + x1) * 4;
    const std::uint8_t* p01 = px + (std::size_t(y1) * w + x0) * 4;
    const std::uint8_t* p11 = px + (std::size_t(y1) * w + x1) * 4;
    for (int i = 0; i < 4; ++i) {
        float top = p00[i] + (p10[i] - p00[i]) * ax;
        float bot = p01[i] + (p11[i] - p01[i]) * ax;
        out[i] = (top + (bot - top) * ay) * (1.f / 255.f);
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

    bool own0 = ownsEdge(p[1], p[2]), own1 = ownsEdge(p[2], p[0]), own2 = ownsEdge(p[0], p[1]);
    float inv = 1.f / area;
    float col[3][4];
    for (int k = 0; k < 3; ++k) {
        col[k][0] = v[k]->color.r * (1.f / 255.f);
        col[k][1] = v[k]->color.g * (1.f / 255.f);
        col[k][2] = v[k]->color.b * (1.f / 255.f);
        col[k][3] = v[k]->color.a * (1.f / 255.f);
    }
    bool nearest = tex && !tex->isAntiAlias();
    // Edge functions are affine in x: step them along each row.
    float e0dx = -(p[2].y - p[1].y), e1dx = -(p[0].y - p[2].y), e2dx = -(p[1].y - p[0].y);
    for (int y = y0; y <= y1; ++y) {
        float py = y + 0.5f;
        float px = x0 + 0.5f;
        float w0 = edge(p[1], p[2], px, py);
        float w1 = edge(p[2], p[0], px, py);
        float w2 = edge(p[0], p[1], px, py);
        std::uint8_t* row = &_pixels[(std::size_t(y) * _width) * 4];
        for (int x = x0; x <= x1; ++x, w0 += e0dx, w1 += e1dx, w2 += e2dx) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2)) continue;
            float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
            float src[4];
            for (int c = 0; c < 4; ++c)
                src[c] = col[0][c] * l0 + col[1][c] * l1 + col[2][c] * l2;
            if (tex) {
                float u = v[0]->u * l0 + v[1]->u * l1 + v[2]->u * l2;
                float t = v[0]->v * l0 + v[1]->v * l1 + v[2]->v * l2;
                float texel[4];
                if (nearest)
                    sampleNearest(tex, u, t, texel);
                else
                    sampleBilinear(tex, u, t, texel);
                for (int c = 0; c < 4; ++c)
                    src[c] *= texel[c];
            }
            std::uint8_t* d = row + std::size_t(x) * 4;
            float dst[4] = {d[0] * (1.f / 255.f), d[1] * (1.f / 255.f), d[2] * (1.f / 255.f),
                            d[3] * (1.f / 255.f)};
            for (int c = 0; c < 4; ++c) {
                float o = src[c] * factor(blend.src, src, dst, c) + dst[c] * factor(blend.dst, src, dst, c);
                o = o <= 0.f ? 0.f : (o >= 1.f ? 1.f : o);
                d[c] = std::uint8_t(o * 255.f + 0.5f);
            }
        }
    }
}

} // namespace engine
