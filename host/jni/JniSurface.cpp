/*
 * Brings the GL backend up on the current context, and again on a new one, where the old context's
 * names must be forgotten before initContext runs.
 */
#include "host/jni/JniSurface.h"

#include "engine/runtime/Director.h"

namespace host {

JniSurface::JniSurface(int width, int height) {
    _backend.initContext();
    _backend.setSurfaceSize(width, height);
}

void JniSurface::recreated(int width, int height) {
    _backend.forgetContext();
    _backend.initContext();
    _backend.setSurfaceSize(width, height);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(width, height);
    if (director->getRenderBackend() != &_backend) director->setRenderBackend(&_backend);
    // Posted last, once the new size and backend are set.
    director->postComeToForeground();
}

} // namespace host
