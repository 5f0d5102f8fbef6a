#include "host/RenderTarget.h"

#include "host/render/MediaTargets.h"

namespace host {

std::unique_ptr<RenderTarget> createRenderTarget(const Options& options, std::string* error) {
    // A window, or off screen when headless (drawing only when a screenshot is wanted).
    return createMediaRenderTarget(options, error);
}

} // namespace host
