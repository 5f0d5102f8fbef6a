#pragma once

// Draws the same scene with the software rasteriser and with GL ES (on an EGL context without a
// display) and compares the pictures per channel. Needs the host's EGL helper: link
// test_game_support.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/GlesBackend.h"

namespace engine {
class Node;
} // namespace engine

namespace host {
class EglContext;
} // namespace host

namespace gpu_parity {

// Per channel, a pixel differs when some channel is further apart than this.
constexpr int kChannelTolerance = 24;
// At most this share of the pixels may differ.
constexpr double kDifferingShare = 0.004;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first
};

struct Comparison {
    std::size_t differing = 0; // pixels beyond the channel tolerance
    int worst = 0;             // largest channel difference seen
    double share = 0.0;        // differing / all pixels
    bool withinTolerance() const { return share <= kDifferingShare; }
};

Comparison compare(const Picture& a, const Picture& b, int channelTolerance = kChannelTolerance);

// An ES 2 context current on this thread and a GL backend drawing off screen at the given size.
class GpuSurface {
public:
    // Null, with the reason, when the machine has no usable GL.
    static std::unique_ptr<GpuSurface> create(int width, int height, std::string* why);
    ~GpuSurface();
    engine::GlesBackend& backend() { return *_backend; }
    // What a phone does when its surface is recreated: the old context dies, a new one is made
    // current, and the backend forgets the old names and starts again on the new one.
    bool recreateContext(std::string* why);

private:
    GpuSurface() = default;
    std::unique_ptr<host::EglContext> _context;
    std::unique_ptr<engine::GlesBackend> _backend;
};

// One frame of the tree (visited with the identity transform) through a fresh renderer into the
// backend, the design area shown whole.
void drawTree(engine::Node* root, engine::RenderBackend& backend, const engine::Size& design);
// The same into a software surface of width x height, then read.
Picture drawSoftware(engine::Node* root, const engine::Size& design, int width, int height);
Picture drawGl(engine::Node* root, const engine::Size& design, GpuSurface& gpu);

// Where failing pictures go: beside CTest's log (build/Testing/Temporary/parity).
std::string failureDir();
// Writes NAME_software.png, NAME_gl.png and NAME_diff.png (differences brightened, in red over
// a dimmed copy of the software picture) into failureDir(); answers the folder.
std::string writeFailureImages(const std::string& name, const Picture& software, const Picture& gl);

} // namespace gpu_parity
