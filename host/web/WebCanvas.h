#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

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
    // A short name for the console ("webgl", "software").
    virtual const char* name() const = 0;
};

// Keeps the backend's design size in step with the director's (the game sets it at start).
inline void followDesignSize(engine::RenderBackend* backend) {
    const engine::Size design = engine::Director::getInstance()->getDesignResolutionSize();
    if (design.width > 0 && design.height > 0 && backend->getDesignSize() != design)
        backend->setDesignSize(design);
}

// The canvas the browser build draws on: WebGL 1 through the GL ES 2 backend, or the software
// rasteriser when renderer is "software" or the browser has no WebGL (one line on the console).
// keepPictures keeps each frame readable after it is shown (screenshots of a stopped run).
std::unique_ptr<WebCanvas> createWebCanvas(const std::string& renderer, bool keepPictures);

// The two kinds; the WebGL one is null without WebGL.
std::unique_ptr<WebCanvas> createWebGlCanvas(bool keepPictures);
std::unique_ptr<WebCanvas> createSoftwareCanvas();

} // namespace host
