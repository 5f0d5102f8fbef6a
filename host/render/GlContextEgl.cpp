/*
 * Creates and owns an ES 2 context that needs no display server. create() goes step by step
 * through display, config, pbuffer and context, and gives back null with a reason at the first
 * step that fails. Once the object holds the display, what was made so far is released by its
 * destructor, so no step has cleanup of its own.
 */
#include "host/render/GlContextEgl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace host {

namespace {

// eglGetError reports on the last EGL call of this thread and resets the code, so this must be
// called before any other EGL call follows the failed one.
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// Matches whole names only: looking for "EGL_EXT_platform" must not succeed on
// "EGL_EXT_platform_base". The character before the match is read only when there is one, and p[n]
// is at worst the closing zero.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string* error, bool opaque) {
    // Returns an empty pointer, so each step can report and leave in one statement; error may be
    // null.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<EglContext>();
    };
    if (width <= 0 || height <= 0) return fail("no GL: bad surface size");
    // Client extensions are asked of no display at all.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless"))
        return fail("no GL: EGL has no surfaceless platform");
    // An extension function has to be looked up at run time; it is not sure to be exported by the
    // library.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("no GL: EGL cannot open a platform display");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        return fail(eglFailure("no GL: EGL does not initialise"));

    // The constructor is private, so make_unique cannot reach it. From here on, each early return
    // destroys the object and with it the surface or context already made.
    std::unique_ptr<EglContext> context(new EglContext());
    context->_display = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       opaque ? 0 : 8,
                                       EGL_NONE};
    // Sizes asked for are least ones, and deeper configs come first: an opaque surface takes the
    // first of exactly eight bits a colour and no alpha, as a window's.
    EGLConfig configs[64];
    // At most 64 configs are written, and found counts those written, so the loop below stays
    // inside the array.
    EGLint found = 0;
    if (!eglChooseConfig(display, configAttributes, configs, 64, &found) || found < 1)
        return fail("no GL: no EGL config for an ES 2 pbuffer");
    EGLConfig config = configs[0];
    // Skipped for a surface with alpha, which keeps configs[0]. An opaque one passes over a
    // 10-10-10-2 config, which meets the least sizes but differs in depth and has alpha. If none
    // fits exactly, configs[0] stays.
    for (EGLint i = 0; opaque && i < found; ++i) {
        auto size = [&](EGLint attribute) {
            // A failed query gives -1, which equals neither 8 nor 0, so that config is not taken.
            EGLint value = -1;
            return eglGetConfigAttrib(display, configs[i], attribute, &value) ? value : -1;
        };
        if (size(EGL_RED_SIZE) == 8 && size(EGL_GREEN_SIZE) == 8 && size(EGL_BLUE_SIZE) == 8 &&
            size(EGL_ALPHA_SIZE) == 0) {
            config = configs[i];
            break;
        }
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    context->_surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (context->_surface == EGL_NO_SURFACE) return fail(eglFailure("no GL: no pbuffer"));
    // eglCreateContext makes a context of the API bound on this thread, so ES is bound first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglFailure("no GL: EGL has no ES API"));
    // Without this attribute EGL would make an ES 1 context.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context->_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->_context == EGL_NO_CONTEXT) return fail(eglFailure("no GL: no ES 2 context"));
    context->_width = width;
    context->_height = height;
    if (!context->makeCurrent()) return fail(eglFailure("no GL: the context cannot be made current"));
    return context;
}

// The one pbuffer serves for drawing and for reading back.
bool EglContext::makeCurrent() {
    return eglMakeCurrent(_display, _surface, _surface, _context) == EGL_TRUE;
}

EglContext::~EglContext() {
    if (!_display) return;
    // A context that is current is only marked for deletion, so it is let go first. Another
    // context that is current on this thread is left alone.
    if (eglGetCurrentContext() == _context)
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Both may be null when create() failed half way.
    if (_context) eglDestroyContext(_display, _context);
    if (_surface) eglDestroySurface(_display, _surface);
    // The display stays initialised: EGL shares it per process, and another context may use it.
}

} // namespace host
