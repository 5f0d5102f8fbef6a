#pragma once

#include <memory>

namespace engine {
class RenderBackend;
} // namespace engine

namespace host {

// Where the web host's frames go: the page's canvas. Its drawing buffer follows the canvas's size
// on the page times the screen's pixel density, and the director's frame size follows it.
class WebCanvas {
public:
    virtual ~WebCanvas() = default;
    // The backend the director draws with (owned by the canvas), the advertisement overlay included.
    virtual engine::RenderBackend* backend() = 0;
    // Before each frame: matches the drawing buffer to the canvas and the backend to the design size.
    virtual void fitToPage() = 0;
    // After each frame: shows it.
    virtual void present() = 0;
    // A short name for the console ("software").
    virtual const char* name() const = 0;
};

// The canvas the browser build draws on.
std::unique_ptr<WebCanvas> createWebCanvas();

} // namespace host
