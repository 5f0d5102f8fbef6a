#include "host/RenderTarget.h"

#include "engine/base/Log.h"
#include "host/CommandLine.h"

namespace host {

namespace {

// Draws nothing: the logic runs in full, nothing is shown or written.
class NullTarget : public RenderTarget {};

} // namespace

std::unique_ptr<RenderTarget> createRenderTarget(const Options& options, std::string* error) {
    (void)error;
    // The window and the off-screen surface with screenshots plug in here.
    if (!options.screenshot.empty() || options.screenshotEvery > 0) {
        engine::log::warn("host", "screenshots are not available in this build; none will be written");
    }
    return std::make_unique<NullTarget>();
}

} // namespace host
