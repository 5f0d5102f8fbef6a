#pragma once

#include <cstdint>
#include <string>

namespace engine {
class RenderBackend;
} // namespace engine

namespace host {

// Where a run's frames go: a window, an off-screen picture, a page's canvas, a phone's GL surface, or
// nothing. Each host makes its own; the run core (GameRun) calls it around every frame, on the main
// loop thread.
class Surface {
public:
    virtual ~Surface() = default;

    // The backend the director draws with, owned by the surface; null draws nothing.
    virtual engine::RenderBackend* backend() = 0;
    // Before each frame: takes the surface's events (input goes to the director's queues) and fits
    // the drawing to the surface's size and the game's design size. False once the surface is closed.
    virtual bool beginFrame() { return true; }
    // After each frame (numbered from 1): shows it, writes the pictures due.
    virtual void endFrame(std::uint64_t frame) { (void)frame; }
    // Once when the run ends: the final picture. False with a one-line reason when a picture could
    // not be written.
    virtual bool finish(std::string* error) {
        (void)error;
        return true;
    }
    // True when the host shows frames in real time (a window): its loop then waits for each frame's
    // time. A page and a phone are paced by their own display; a headless run steps as fast as it can.
    virtual bool pacesFrames() const { return false; }
};

// A surface that draws nothing: headless runs that write no pictures.
class BlankSurface : public Surface {
public:
    engine::RenderBackend* backend() override { return nullptr; }
};

// Keeps a backend's design size in step with the director's (the game sets it at start): what a
// surface does at the start of each frame.
void followDesignSize(engine::RenderBackend* backend);

} // namespace host
