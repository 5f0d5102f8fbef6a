#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;
class RenderBackend;

// One vertex in world design points; u, v in 0..1 of the texture, v down from the top row.
struct Vertex {
    Point position;
    Color4B color;
    float u = 0.f;
    float v = 0.f;
};

// A run of triangles that share texture, blend, clip and target: one draw call.
struct DrawBatch {
    Texture2D* texture = nullptr; // null: solid colour
    BlendFunc blend;
    bool clipped = false;
    Rect clip; // world design points, when clipped
    const Vertex* vertices = nullptr;
    std::size_t vertexCount = 0;
    const std::uint16_t* indices = nullptr;
    std::size_t indexCount = 0;
};

// Collects the triangles that visit produces during a frame and hands them to the
// backend as batches. World coordinates are design points; the backend applies the
// view transform (show-all) once.
class Renderer {
public:
    Renderer();
    ~Renderer();

    // Queues triangles. The indices refer to the given vertices. A texture of null draws
    // vertex colours only.
    void addTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* vertices,
                      std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount);
    // Queues a quad given as bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture2D* texture, const BlendFunc& blend, const Vertex corners[4]);

    // Clip rectangles (world design points) nest: each push intersects with the current one.
    void pushClip(const Rect& worldRect);
    // Pushes a clip that replaces the current one instead of intersecting with it.
    void pushClipReplace(const Rect& worldRect);
    // Pushes "no clip": what is drawn until the matching pop is not clipped at all.
    void pushNoClip();
    void popClip();
    bool isClipping() const { return !_clipStack.empty() && _clipStack.back().clipped; }
    Rect currentClip() const;

    // Starts and ends a frame; endFrame flushes everything queued to the backend.
    void beginFrame();
    void endFrame();
    // Hands what is queued so far to the backend.
    void flush();

    // The backend is not owned; null draws nothing. The backend gets the design size.
    void setBackend(RenderBackend* backend);
    // The design size the backend fits into its target (show-all). Zero: one point per pixel.
    void setDesignSize(const Size& designSize);
    const Size& getDesignSize() const { return _designSize; }
    RenderBackend* getBackend() const { return _backend; }

    // Draw calls handed to the backend in the last completed frame.
    std::size_t lastFrameDrawCalls() const { return _lastFrameDrawCalls; }

    // Turns batching off (each queued call becomes its own draw call): for comparisons.
    void setBatching(bool on) { _batching = on; }

private:
    struct Pending {
        Texture2D* texture;
        BlendFunc blend;
        bool clipped;
        Rect clip;
        std::size_t firstIndex;
        std::size_t indexCount;
    };
    void startRun(Texture2D* texture, const BlendFunc& blend);

    RenderBackend* _backend = nullptr;
    Size _designSize;
    std::vector<Vertex> _vertices;
    std::vector<std::uint16_t> _indices;
    std::vector<Pending> _runs;
    struct ClipState {
        bool clipped;
        Rect rect;
    };
    std::vector<ClipState> _clipStack;
    std::size_t _drawCalls = 0;
    std::size_t _lastFrameDrawCalls = 0;
    bool _batching = true;
};

// What a backend implements. The null backend draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The size in design points that fills the target, letter-boxed (show-all).
    virtual void setDesignSize(const Size& designSize) { _designSize = designSize; }
    const Size& getDesignSize() const { return _designSize; }
    virtual void beginFrame() {}
    virtual void drawBatch(const DrawBatch& batch) = 0;
    virtual void endFrame() {}
    // Between frames: makes a texture ready ahead of its first draw (a GPU backend uploads it),
    // spending about budgetBytes of its pixels at most and lessening the budget by what it spent.
    // True once the texture is ready; false when some is left for a later call. A backend that
    // needs nothing ahead answers true.
    virtual bool prepareTexture(Texture2D* texture, std::size_t& budgetBytes) {
        (void)texture;
        (void)budgetBytes;
        return true;
    }

protected:
    Size _designSize;
};

// The show-all map from design points (y up) to target pixels (y down): uniform scale,
// centred, letter-boxed. A zero design size maps one point to one pixel.
AffineTransform showAllTransform(const Size& design, int targetWidth, int targetHeight);
// The target pixels the design area covers under showAllTransform.
Rect showAllViewport(const Size& design, int targetWidth, int targetHeight);

class NullBackend : public RenderBackend {
public:
    void drawBatch(const DrawBatch&) override {}
};

} // namespace engine
