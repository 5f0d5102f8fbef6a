#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class RenderBackend;
} // namespace engine

namespace host {

struct Options;

// Where the application's frames go: a window, an off-screen surface, or nothing. The run loop
// pumps it before every frame and tells it after every frame.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    // The backend the director draws with (owned by the target); null draws nothing.
    virtual engine::RenderBackend* backend() { return nullptr; }
    // Handles window events (input goes to the director's queues); false once the window is closed.
    virtual bool pumpEvents() { return true; }
    // Called after each frame (numbered from 1): periodic screenshots.
    virtual void afterFrame(std::uint64_t frame) { (void)frame; }
    // Called once when the run ends: the final screenshot. Answers false with a reason on failure.
    virtual bool finish(std::string* error) {
        (void)error;
        return true;
    }
    // True for a window, whose frames are paced in real time.
    virtual bool isWindow() const { return false; }
};

// Picks the target the options ask for. Answers null with a one-line reason when it cannot be
// made (no display, a surface that cannot be created).
std::unique_ptr<RenderTarget> createRenderTarget(const Options& options, std::string* error);

} // namespace host
