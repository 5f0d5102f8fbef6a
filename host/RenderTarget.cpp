#include "host/RenderTarget.h"

#include "host/render/GlTargets.h"
#include "host/render/MediaTargets.h"

namespace host {

std::unique_ptr<RenderTarget> createRenderTarget(const Options& options, std::string* error) {
    // GL where the options allow it and the machine has it; otherwise a window through SDL's
    // renderer, or off screen when headless (drawing only when a screenshot is wanted).
    std::string glError;
    if (std::unique_ptr<RenderTarget> gl = createGlRenderTarget(options, &glError)) return gl;
    if (!glError.empty()) {
        if (error) *error = glError;
        return nullptr;
    }
    return createMediaRenderTarget(options, error);
}

} // namespace host
