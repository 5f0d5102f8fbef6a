#pragma once

#include "engine/render/GlesBackend.h"
#include "host/Surface.h"

namespace host {

// A phone's GL surface: the library draws with GL ES on whatever context the Java host made current
// on its rendering thread before calling in (with no usable context one line says so and nothing is
// drawn). The host presents the frame itself.
class JniSurface : public Surface {
public:
    JniSurface(int width, int height);

    engine::RenderBackend* backend() override { return &_backend; }
    // The surface was recreated while the application lives: the old context is gone with every name
    // in it. The backend forgets them, starts again on the new context (every live texture uploads
    // again on its next draw) and the engine's come-to-foreground notification is posted.
    void recreated(int width, int height);

private:
    engine::GlesBackend _backend;
};

} // namespace host
