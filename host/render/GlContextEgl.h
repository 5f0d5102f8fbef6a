#pragma once

#include <memory>
#include <string>

namespace host {

// An OpenGL ES 2 context without any display: EGL's surfaceless platform with a pbuffer of the
// given size, current on the creating thread until destroyed. Headless GL pictures, tests and
// the Java harness draw on it.
class EglContext {
public:
    // Null, with a one-line reason, when there is no EGL, no fitting config or no context. An opaque
    // surface has no alpha channel, as a window's picture has none: blending reads a destination
    // alpha of 1 and the pixels read back opaque, exactly as a window draws them.
    static std::unique_ptr<EglContext> create(int width, int height, std::string* error, bool opaque = false);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes it current again on the calling thread.
    bool makeCurrent();
    int width() const { return _width; }
    int height() const { return _height; }

private:
    EglContext() = default;
    void* _display = nullptr;
    void* _surface = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
};

} // namespace host
