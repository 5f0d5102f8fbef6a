// Test-only native helper of the Java harness: plays a phone's GL surface on the calling (render)
// thread. An EGL pbuffer context made current there, its pixels read back, and a fresh context
// in place of the old one, as when a phone recreates its surface.
#include <jni.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/render/GlContextEgl.h"

namespace {

std::unique_ptr<host::EglContext>& current() {
    static std::unique_ptr<host::EglContext> context;
    return context;
}

} // namespace

extern "C" {

// Destroys the context made before (if any) and makes a new one of w x h current on this thread.
// Answers an empty string, or why there is no context.
JNIEXPORT jstring JNICALL Java_com_swingshot_harness_TestGl_makeContext(JNIEnv* env, jclass, jint width,
                                                                        jint height) {
    current().reset();
    std::string why;
    current() = host::EglContext::create(static_cast<int>(width), static_cast<int>(height), &why);
    return env->NewStringUTF(current() ? "" : why.c_str());
}

JNIEXPORT void JNICALL Java_com_swingshot_harness_TestGl_destroyContext(JNIEnv*, jclass) {
    current().reset();
}

// The surface's pixels, RGBA, top row first; null without a context.
JNIEXPORT jbyteArray JNICALL Java_com_swingshot_harness_TestGl_readFrame(JNIEnv* env, jclass) {
    if (!current()) return nullptr;
    const int w = current()->width(), h = current()->height();
    const std::size_t row = std::size_t(w) * 4;
    std::vector<std::uint8_t> px(row * std::size_t(h));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    jbyteArray out = env->NewByteArray(jsize(px.size()));
    if (!out) return nullptr;
    // GL reads the bottom row first.
    for (int y = 0; y < h; ++y)
        env->SetByteArrayRegion(out, jsize(std::size_t(y) * row), jsize(row),
                                reinterpret_cast<const jbyte*>(&px[std::size_t(h - 1 - y) * row]));
    return out;
}

} // extern "C"
