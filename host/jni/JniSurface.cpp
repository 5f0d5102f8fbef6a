#include "JniSurface.h"

#include "engine/render/GlesBackend.h"
#include "engine/runtime/Director.h"

namespace jni_surface {

namespace {

// Lives for the process, as the application does.
engine::GlesBackend& backend() {
    static engine::GlesBackend* shared = new engine::GlesBackend();
    return *shared;
}

} // namespace

void surfaceCreated(int width, int height) {
    engine::GlesBackend& gl = backend();
    gl.initContext();
    gl.setSurfaceSize(width, height);
    engine::Director::getInstance()->setRenderBackend(&gl);
}

void surfaceRecreated(int width, int height) {
    engine::GlesBackend& gl = backend();
    gl.forgetContext();
    gl.initContext();
    gl.setSurfaceSize(width, height);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(width, height);
    if (director->getRenderBackend() != &gl) director->setRenderBackend(&gl);
    director->postComeToForeground();
}

} // namespace jni_surface
