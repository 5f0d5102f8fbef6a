/*
 * Draws batches of coloured, textured triangles through OpenGL ES 2. Between beginFrame and
 * endFrame, drawBatch only copies geometry into staging arrays and retains the texture; submit
 * later streams the arrays into two buffers and issues one GL draw per batch, finding or uploading
 * each texture as it goes. Every texture used here carries an Upload record and sits in _uploaded.
 * The record stores the _generation its name belongs to, and initContext raises that number, so
 * names from a lost context are recognised and uploaded again. initContext has to succeed first:
 * without a context, batches are dropped.
 */
#include "engine/render/GlesBackend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureMemory.h"

namespace engine {

namespace {

// Eight bytes of position, four of colour and eight of texture coordinates make 20, so the struct
// has no padding. drawBatch copies it as raw bytes and submit passes its size as the stride.
static_assert(sizeof(Vertex) == 20, "vertices are uploaded as they are");

// u_view carries a scale in xy and an offset in zw, which is enough because the view neither
// rotates nor shears. applyView fills it in before each submit.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_view;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_view.xy + u_view.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The vertex colour multiplies the texel, so a batch without a texture can use this same program
// with a white pixel bound and come out in its plain vertex colours.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// These locations are fixed by glBindAttribLocation before the program is linked, which lets
// submit use the constants without asking GL for them.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

} // namespace

// What one texture holds in one backend's context.
struct GlesBackend::Upload {
    // The backend whose context the name lives in. releaseGlTexture goes through it, and
    // heldTexture compares it to notice a texture that moves from one backend to another.
    GlesBackend* owner;
    // 0 while no GL texture exists: before the first upload, after the context is replaced, or
    // when the image is too large.
    GLuint name;
    // The value of _generation the name belongs to. A different current value means the number may
    // now denote some other object, so it must be neither bound nor deleted.
    unsigned generation;
    // The filter last set on the name, so textureName touches GL only when the texture's
    // anti-alias setting has changed.
    GLint filter;
    // The current version does not fit GL's size limit and is drawn with the transparent pixel. It
    // also keeps the warning from being repeated for further versions that are too large as well.
    bool tooLarge;
    // Rows of the current version in GL so far, top first (an upload ahead goes in bands).
    int rowsUploaded;
    // Bytes of storage the name holds.
    std::size_t bytes;
};

namespace {

using GlTexture = GlesBackend::Upload;

// Keeps the process's count of uploaded bytes as a name's storage changes.
void setStorage(GlTexture* held, std::size_t bytes) {
    // Adds the signed difference, so it has to run before held->bytes is overwritten: going from
    // 4096 bytes to 1024 adds -3072. Every change of storage must pass through here or the
    // process's count drifts.
    TextureMemory::addUploaded(std::ptrdiff_t(bytes) - std::ptrdiff_t(held->bytes));
    held->bytes = bytes;
}

// Stored in a texture as its releaseBackendHandle. Its address doubles as a type tag: heldTexture
// casts backendHandle to GlTexture only when this function is the one installed.
void releaseGlTexture(Texture2D* texture) {
    auto* held = static_cast<GlTexture*>(texture->backendHandle);
    if (held && held->owner) held->owner->releaseTexture(texture, true);
}

// Says whether ES 2 takes f as a blend factor on the given side; GL_SRC_ALPHA_SATURATE is valid
// for the source only. submit replaces a refused factor with GL_ZERO, since GL would reject the
// whole glBlendFunc call and leave the previous batch's blending in force. The constant-colour
// factors are not listed and so count as refused.
bool isFactor(std::uint32_t f, bool source) {
    switch (f) {
    case GL_ZERO:
    case GL_ONE:
    case GL_SRC_COLOR:
    case GL_ONE_MINUS_SRC_COLOR:
    case GL_SRC_ALPHA:
    case GL_ONE_MINUS_SRC_ALPHA:
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA:
    case GL_DST_COLOR:
    case GL_ONE_MINUS_DST_COLOR:
        return true;
    case GL_SRC_ALPHA_SATURATE:
        return source;
    default:
        return false;
    }
}

// Answers 0 on failure with the compiler's log in *error. When GL cannot even create the shader
// object, *error is left as it was.
GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {0};
        glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
        *error = std::string("shader does not compile: ") + text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Non-power-of-two textures are complete in ES 2 only with clamping and no mipmaps.
void setSampling(GLint filter) {
    // Applies to whichever texture is bound, so the caller binds first. The minifying filter has
    // to be set because GL's default expects mipmaps, and without them the texture would sample as
    // black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint onePixel(const std::uint8_t rgba[4]) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setSampling(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

// Buffers grow by doubling and are rewritten in place, so a steady frame reallocates nothing.
void stream(GLenum target, std::size_t bytes, const void* data, std::size_t& capacity) {
    // The buffer must already be bound to target, and capacity must be the one kept for that
    // buffer. With a capacity of 1000, a request for 1500 bytes allocates 2000, and one for 5000
    // allocates 5000.
    if (bytes > capacity) {
        capacity = std::max<std::size_t>(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

} // namespace

GlesBackend::GlesBackend() {
#ifdef NDEBUG
    // Asking for errors after every draw can stall the driver, so only builds without NDEBUG do
    // it.
    _checkErrors = false;
#else
    _checkErrors = true;
#endif
    // Room for 2048 quads, at four vertices and six indices each, before staging has to
    // reallocate.
    _vertices.reserve(8192 * sizeof(Vertex));
    _indices.reserve(12288);
    _draws.reserve(256);
}

GlesBackend::~GlesBackend() {
    dropStaged();
    if (hasContext()) deleteObjects();
    // releaseTexture erases from _uploaded, so the loop walks a copy. With a context,
    // deleteObjects has already deleted the names, which is why only the records are left to free.
    std::vector<Texture2D*> held(_uploaded.begin(), _uploaded.end());
    for (Texture2D* t : held)
        releaseTexture(t, false);
}

bool GlesBackend::initContext() {
    // Raised before anything can fail, so that every name from before this call counts as stale
    // even if the set-up stops halfway.
    ++_generation;
    _program = 0;
    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    if (!version) {
        log::warn("render", "no GL context is current: nothing is drawn on the GPU");
        return false;
    }
    _contextName = std::string(renderer ? reinterpret_cast<const char*>(renderer) : "unknown") + ", " +
                   reinterpret_cast<const char*>(version);
    // Names of a failed earlier attempt in this context would leak: there are none, _program is 0
    // only before the first success or after forgetContext.
    std::string error;
    // Each step runs only if the one before it succeeded, so program ends up 0 after any failure
    // and a single check further down reports it.
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, &error);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, &error) : 0;
    GLuint program = fs ? glCreateProgram() : 0;
    if (program) {
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations take effect at link time, so these calls must come before
        // glLinkProgram.
        glBindAttribLocation(program, kPosition, "a_position");
        glBindAttribLocation(program, kColor, "a_color");
        glBindAttribLocation(program, kTexCoord, "a_texCoord");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char text[512] = {0};
            glGetProgramInfoLog(program, sizeof text - 1, nullptr, text);
            error = std::string("program does not link: ") + text;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The shaders stay attached to a linked program, and GL keeps them until that program is
    // deleted; this only gives up our own hold on them.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program) {
        log::warn("render", "GL (%s): %s", _contextName.c_str(), error.c_str());
        return false;
    }
    _program = program;
    _viewLocation = glGetUniformLocation(program, "u_view");
    _samplerLocation = glGetUniformLocation(program, "u_texture");
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    // The new buffers have no storage. A capacity kept from an earlier context would make stream
    // skip glBufferData and write into an empty buffer.
    _vertexCapacity = 0;
    _indexCapacity = 0;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    _whiteTexture = onePixel(white);
    _clearTexture = onePixel(clear);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    // A target asked for earlier, or lost with the old context, is made again here. This has to
    // come after _program and _maxTextureSize are set, because setFramebufferTarget checks both
    // the context and the limit. If it fails, everything made above is deleted.
    if (_targetW > 0 && _targetH > 0) {
        int w = _targetW, h = _targetH;
        _targetW = _targetH = 0;
        if (!setFramebufferTarget(w, h)) {
            deleteObjects();
            return false;
        }
    }
    // Takes away an error left by the set-up, so that the first checked draw is not blamed for it.
    glGetError();
    return true;
}

// Gives back the reference drawBatch took for each staged draw. The three arrays are cleared
// together because the draws hold offsets into the indices, and the indices point into the
// vertices.
void GlesBackend::dropStaged() {
    for (const Draw& d : _draws)
        if (d.texture) d.texture->release();
    _draws.clear();
    _vertices.clear();
    _indices.clear();
}

// For a context that is already gone: it deletes nothing in GL and only drops the names. The
// target's size is kept, so initContext can make the off-screen target again.
void GlesBackend::forgetContext() {
    dropStaged();
    // The names went with the context: what they held is gone, and is uploaded again (decoded
    // again from the files first) on the next draw.
    for (Texture2D* t : _uploaded) {
        setStorage(static_cast<GlTexture*>(t->backendHandle), 0);
        t->backendHoldsAll = false;
    }
    _program = 0;
    _vertexBuffer = _indexBuffer = 0;
    _whiteTexture = _clearTexture = 0;
    _framebuffer = _framebufferTexture = 0;
    _inFrame = false;
    // Texture names are checked against the generation on their next draw.
}

// Needs the context to be current. The GL objects are deleted first and forgetContext runs last,
// since it zeroes the names used here; afterwards the backend needs initContext before it can
// draw.
void GlesBackend::deleteObjects() {
    for (Texture2D* t : _uploaded) {
        auto* held = static_cast<GlTexture*>(t->backendHandle);
        // A name of an older generation is skipped, because the same number may belong to a
        // different texture in the current context.
        if (held->name && held->generation == _generation) glDeleteTextures(1, &held->name);
        held->name = 0;
        setStorage(held, 0);
        t->backendHoldsAll = false;
    }
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_framebufferTexture) glDeleteTextures(1, &_framebufferTexture);
    GLuint textures[2] = {_whiteTexture, _clearTexture};
    glDeleteTextures(2, textures);
    GLuint buffers[2] = {_vertexBuffer, _indexBuffer};
    glDeleteBuffers(2, buffers);
    glDeleteProgram(_program);
    forgetContext();
}

void GlesBackend::setSurfaceSize(int width, int height) {
    _surfaceW = std::max(0, width);
    _surfaceH = std::max(0, height);
}

// Sends drawing to an off-screen texture of this size, or back to the surface when either side is
// 0 or less. The old target goes first, so after a failure there is none and the surface size
// applies again. Without a context the size is only remembered.
bool GlesBackend::setFramebufferTarget(int width, int height) {
    if (hasContext()) {
        if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
        if (_framebufferTexture) glDeleteTextures(1, &_framebufferTexture);
        _framebuffer = _framebufferTexture = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    _targetW = _targetH = 0;
    if (width <= 0 || height <= 0) return true;
    if (!hasContext()) {
        // Made by initContext.
        _targetW = width;
        _targetH = height;
        return true;
    }
    if (width > _maxTextureSize || height > _maxTextureSize) {
        log::warn("render", "an off-screen target of %dx%d is larger than GL allows (%d)", width, height,
                  _maxTextureSize);
        return false;
    }
    glGenTextures(1, &_framebufferTexture);
    glBindTexture(GL_TEXTURE_2D, _framebufferTexture);
    setSampling(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _framebufferTexture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::warn("render", "an off-screen target of %dx%d cannot be made (0x%04x)", width, height, status);
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteTextures(1, &_framebufferTexture);
        _framebuffer = _framebufferTexture = 0;
        return false;
    }
    _targetW = width;
    _targetH = height;
    return true;
}

// An off-screen target overrides the surface: with a 1280x720 surface and a 640x360 target this
// answers 640.
int GlesBackend::getWidth() const {
    return _targetW > 0 ? _targetW : _surfaceW;
}

int GlesBackend::getHeight() const {
    return _targetH > 0 ? _targetH : _surfaceH;
}

void GlesBackend::applyView() {
    const int w = getWidth(), h = getHeight();
    // Design points to pixels (y down), then pixels to clip space (y up); show-all has no shear.
    const AffineTransform view = showAllTransform(_designSize, w, h);
    const float fw = float(std::max(1, w)), fh = float(std::max(1, h));
    // Folds both steps into one scale and offset. With a scale of 2, no offset and a height of
    // 600, design y 0 gives 1, the top of clip space, and y 300 gives 1 - 4 * 300 / 600 = -1, the
    // bottom.
    glUniform4f(_viewLocation, 2.f * view.a / fw, -2.f * view.d / fh, 2.f * view.tx / fw - 1.f,
                1.f - 2.f * view.ty / fh);
}

void GlesBackend::beginFrame() {
    dropStaged();
    _drawCalls = 0;
    _inFrame = true;
    if (!hasContext()) return;
    // Everything this backend relies on is set again each frame: the host may have touched it,
    // and a recreated context starts from the defaults.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, getWidth(), getHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    // glClear obeys both the scissor and the colour mask, so the scissor is switched off and all
    // channels are opened before it; otherwise the last batch's box would limit the clear, and
    // alpha, masked by the previous frame, would not be set to 1.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(_clearColor.r / 255.f, _clearColor.g / 255.f, _clearColor.b / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A frame is opaque, as a window's framebuffer without alpha, whatever the surface or the
    // framebuffer object holds: its alpha stays the cleared 1 (DST_ALPHA reads 1), not the alpha
    // the colour's factors would blend.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
}

// Fills box with x, y, width and height in pixels for glScissor, or answers false when nothing of
// the batch can be visible, in which case drawBatch stages nothing.
bool GlesBackend::scissorFor(const DrawBatch& batch, int* box) const {
    const int w = getWidth(), h = getHeight();
    // The same box the software rasteriser draws into: the letter-boxed area and the clip.
    Rect vp = showAllViewport(_designSize, w, h);
    float x0 = vp.getMinX(), y0 = vp.getMinY(), x1 = vp.getMaxX(), y1 = vp.getMaxY();
    if (batch.clipped) {
        Rect c = showAllTransform(_designSize, w, h).apply(batch.clip);
        x0 = std::fmax(x0, c.getMinX());
        y0 = std::fmax(y0, c.getMinY());
        x1 = std::fmin(x1, c.getMaxX());
        y1 = std::fmin(y1, c.getMaxY());
    }
    // Edges are rounded to the nearest pixel and kept inside the target, so the box has no
    // negative origin and no size of zero or less.
    int ix0 = std::max(0, int(std::lround(x0))), iy0 = std::max(0, int(std::lround(y0)));
    int ix1 = std::min(w, int(std::lround(x1))), iy1 = std::min(h, int(std::lround(y1)));
    if (ix0 >= ix1 || iy0 >= iy1) return false;
    // GL counts rows from the bottom.
    box[0] = ix0;
    // With a height of 600 and rows 100 to 300 counted from the top, the box starts at 600 - 300 =
    // 300 from the bottom and is 200 high.
    box[1] = h - iy1;
    box[2] = ix1 - ix0;
    box[3] = iy1 - iy0;
    return true;
}

// Stages one batch without drawing it. The vertices and indices are copied, so the caller may
// reuse its arrays at once; the texture is not copied but retained until dropStaged.
void GlesBackend::drawBatch(const DrawBatch& batch) {
    if (!hasContext() || !_inFrame || batch.indexCount == 0 || !batch.vertices || !batch.indices) return;
    Draw draw{};
    if (!scissorFor(batch, draw.scissor)) return;
    // Only the vertices this batch uses: the renderer hands every batch the frame's whole array.
    std::size_t lo = batch.vertexCount, hi = 0;
    for (std::size_t i = 0; i < batch.indexCount; ++i) {
        lo = std::min<std::size_t>(lo, batch.indices[i]);
        hi = std::max<std::size_t>(hi, batch.indices[i]);
    }
    // An index beyond the vertex array drops the whole batch, before anything is copied from
    // outside the array.
    if (hi >= batch.vertexCount) return;
    const std::size_t count = hi - lo + 1;
    // Indices are 16-bit: draw what is staged before the buffer outgrows them.
    if (_vertices.size() / sizeof(Vertex) + count > 65536) submit();
    // Read after the possible submit above, which empties the staging arrays and so brings the
    // base back to 0.
    const std::size_t base = _vertices.size() / sizeof(Vertex);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(batch.vertices + lo);
    _vertices.insert(_vertices.end(), bytes, bytes + count * sizeof(Vertex));
    draw.firstIndex = _indices.size();
    draw.indexCount = batch.indexCount;
    // Indices are shifted from the caller's array to the staged one. If the batch uses vertices
    // 100 to 103 and 40 are already staged, index 102 becomes 102 - 100 + 40 = 42.
    for (std::size_t i = 0; i < batch.indexCount; ++i)
        _indices.push_back(static_cast<std::uint16_t>(batch.indices[i] - lo + base));
    draw.texture = batch.texture;
    if (draw.texture) draw.texture->retain();
    draw.blend = batch.blend;
    _draws.push_back(draw);
}

// Draws everything staged, in the order it came, and empties the staging arrays. It can run more
// than once in a frame, when drawBatch runs out of 16-bit indices, so it sets all the program,
// buffer and attribute state it needs by itself.
void GlesBackend::submit() {
    if (_draws.empty() || !hasContext()) {
        _vertices.clear();
        _indices.clear();
        return;
    }
    glUseProgram(_program);
    applyView();
    glUniform1i(_samplerLocation, 0);
    // Unit 0 must be active before the loop, because textureName may bind and upload textures on
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    stream(GL_ARRAY_BUFFER, _vertices.size(), _vertices.data(), _vertexCapacity);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    stream(GL_ELEMENT_ARRAY_BUFFER, _indices.size() * sizeof(std::uint16_t), _indices.data(), _indexCapacity);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    // The four colour bytes are normalised, so 255 reaches the shader as 1.0. With a buffer bound,
    // the last argument is a byte offset into it, not an address.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));

    // Starting values that no real draw is expected to match, so the first draw sets the blending,
    // scissor and texture. After that, GL is called only when one of them changes.
    BlendFunc blend{0xffffffffu, 0xffffffffu};
    int scissor[4] = {-1, -1, -1, -1};
    GLuint bound = 0xffffffffu;
    for (const Draw& d : _draws) {
        // May upload the texture and leave it bound. That does not upset the tracking in bound,
        // since the name answered is compared and bound right after.
        const GLuint name = textureName(d.texture);
        if (name != bound) {
            glBindTexture(GL_TEXTURE_2D, name);
            bound = name;
        }
        if (d.blend != blend) {
            blend = d.blend;
            glBlendFunc(isFactor(blend.src, true) ? blend.src : GL_ZERO,
                        isFactor(blend.dst, false) ? blend.dst : GL_ZERO);
        }
        if (std::memcmp(scissor, d.scissor, sizeof scissor) != 0) {
            std::memcpy(scissor, d.scissor, sizeof scissor);
            glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        }
        // The offset is in bytes: a draw whose first index is number 12 starts at byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(d.firstIndex * sizeof(std::uint16_t)));
        ++_drawCalls;
        if (_checkErrors) checkErrors();
    }
    dropStaged();
}

void GlesBackend::endFrame() {
    submit();
    // A frame nobody presents (an off-screen surface) is never flushed by a swap; unflushed, the
    // driver keeps queueing every frame's commands and their copies of the streamed vertices.
    glFlush();
    // _drawCalls adds up over all submits of the frame and goes back to 0 in beginFrame, so the
    // finished count is kept separately.
    _lastDrawCalls = _drawCalls;
    _inFrame = false;
}

// Answers this backend's record for the texture, making one if needed, but uploads nothing.
// Setting backendVersion to one less than the current version is how it tells uploadRows to start
// over.
GlTexture* GlesBackend::heldTexture(Texture2D* t) {
    // An upload of another backend (or of another context's backend) gives way to this one.
    if (t->backendHandle && t->releaseBackendHandle != &releaseGlTexture) {
        if (t->releaseBackendHandle) t->releaseBackendHandle(t);
        t->backendHandle = nullptr;
        t->releaseBackendHandle = nullptr;
    } else if (t->backendHandle && static_cast<GlTexture*>(t->backendHandle)->owner != this) {
        static_cast<GlTexture*>(t->backendHandle)->owner->releaseTexture(t, false);
    }
    auto* held = static_cast<GlTexture*>(t->backendHandle);
    if (!held) {
        held = new GlTexture{this, 0, _generation, t->isAntiAlias() ? GL_LINEAR : GL_NEAREST, false, 0, 0};
        t->backendHandle = held;
        t->releaseBackendHandle = &releaseGlTexture;
        _uploaded.insert(t);
        // Not uploaded yet: the version check below must fail.
        t->backendVersion = t->getVersion() - 1;
    }
    if (held->generation != _generation) {
        // The context that held the name is gone.
        held->name = 0;
        // The texture keeps its record but takes on the current generation. tooLarge may stay as
        // it is, because the forced new version makes uploadRows test the size against this
        // context's limit.
        held->generation = _generation;
        held->rowsUploaded = 0;
        t->backendVersion = t->getVersion() - 1;
    }
    return held;
}

// Brings GL up to date with the texture and answers true when there is nothing left to upload. A
// null budget means all at once; otherwise the bytes sent are taken off it. A version that changes
// between two bands restarts from the first row.
bool GlesBackend::uploadRows(Texture2D* t, GlTexture* held, std::size_t* budgetBytes) {
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    const GLint filter = t->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
    if (t->backendVersion != t->getVersion()) {
        // A new version starts over.
        t->backendVersion = t->getVersion();
        t->backendHoldsAll = false;
        held->rowsUploaded = 0;
        if (w <= 0 || h <= 0 || w > _maxTextureSize || h > _maxTextureSize) {
            if (!held->tooLarge) {
                log::warn("render", "texture %s is %dx%d, larger than GL allows (%d): drawn transparent",
                          t->getPath().empty() ? "(unnamed)" : t->getPath().c_str(), w, h, _maxTextureSize);
            }
            held->tooLarge = true;
            if (held->name) glDeleteTextures(1, &held->name);
            held->name = 0;
            setStorage(held, 0);
            return true;
        }
        held->tooLarge = false;
        if (!held->name) glGenTextures(1, &held->name);
        glBindTexture(GL_TEXTURE_2D, held->name);
        setSampling(filter);
        held->filter = filter;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const std::uint8_t* pixels = t->getPixels().data();
        const std::size_t rowBytes = std::size_t(w) * 4;
        // Counted in full even when the rows come later, since glTexImage2D sets up storage for
        // the whole image either way.
        setStorage(held, rowBytes * std::size_t(h));
        if (!budgetBytes || rowBytes * std::size_t(h) <= *budgetBytes) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            held->rowsUploaded = h;
            if (budgetBytes) *budgetBytes -= rowBytes * std::size_t(h);
            uploaded(t);
            return true;
        }
        // Storage now, rows in bands over the coming calls.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else if (held->tooLarge || held->rowsUploaded >= h) {
        return true;
    } else {
        glBindTexture(GL_TEXTURE_2D, held->name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    const std::size_t rowBytes = std::size_t(w) * 4;
    int rows = h - held->rowsUploaded;
    // At least one row goes per call, so a small budget still makes progress. A 256 pixel wide
    // image has rows of 1024 bytes: a budget of 100000 sends 97 rows and leaves 672, and a call
    // with those 672 sends one row and leaves 0.
    if (budgetBytes) rows = std::min<int>(rows, int(std::max<std::size_t>(1, *budgetBytes / rowBytes)));
    const std::uint8_t* pixels = t->getPixels().data() + rowBytes * std::size_t(held->rowsUploaded);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, held->rowsUploaded, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    held->rowsUploaded += rows;
    if (budgetBytes) *budgetBytes -= std::min(*budgetBytes, rowBytes * std::size_t(rows));
    if (held->rowsUploaded < h) return false;
    uploaded(t);
    return true;
}

// Reached only once every row of the current version is in GL; releasing the decoded pixels any
// earlier would take away rows still to be sent.
void GlesBackend::uploaded(Texture2D* t) {
    ++_uploads;
    t->backendHoldsAll = true;
    // GL has its copy: the decoded one goes, unless it cannot be decoded again from its file.
    if (_releaseUploaded) t->releasePixels();
}

// Answers the name to bind for a draw, finishing any upload that prepareTexture left partly done.
unsigned GlesBackend::textureName(Texture2D* t) {
    if (!t) return _whiteTexture;
    GlTexture* held = heldTexture(t);
    // Drawn now: whatever is not in GL yet goes at once.
    if (t->backendVersion != t->getVersion() || (!held->tooLarge && held->rowsUploaded < t->getPixelsHigh()))
        uploadRows(t, held, nullptr);
    if (held->tooLarge) return _clearTexture;
    const GLint filter = t->isAntiAlias() ? GL_LINEAR : GL_NEAREST;
    if (held->filter != filter) {
        glBindTexture(GL_TEXTURE_2D, held->name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        held->filter = filter;
    }
    return held->name;
}

// Uploads ahead of drawing, within a budget shared by successive calls. False means rows are still
// missing and it should be called again; a missing texture or context answers true, as there is
// nothing to do.
bool GlesBackend::prepareTexture(Texture2D* t, std::size_t& budgetBytes) {
    if (!t || !hasContext()) return true;
    // The next submit binds what it draws, so the binding left here does not matter.
    return uploadRows(t, heldTexture(t), &budgetBytes);
}

// Frees the record and resets the texture's backend fields, so a later draw starts with a new
// record. The GL name is deleted only if asked for and if it belongs to the current context.
void GlesBackend::releaseTexture(Texture2D* t, bool deleteName) {
    auto* held = static_cast<GlTexture*>(t->backendHandle);
    if (!held) return;
    if (deleteName && held->name && held->generation == _generation && hasContext())
        glDeleteTextures(1, &held->name);
    setStorage(held, 0);
    t->backendHoldsAll = false;
    delete held;
    t->backendHandle = nullptr;
    t->releaseBackendHandle = nullptr;
    t->backendVersion = 0;
    _uploaded.erase(t);
}

void GlesBackend::checkErrors() {
    // A lost WebGL context answers the same error for ever: look at a few at most.
    for (int i = 0; i < 4; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        log::warnOnce("render", "GL error 0x%04x after a draw", e);
    }
}

// Reads the current target into tightly packed RGBA rows, top row first. Width and height are
// filled in even when it answers false.
bool GlesBackend::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    width = getWidth();
    height = getHeight();
    if (!hasContext() || width <= 0 || height <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    const std::size_t row = std::size_t(width) * 4;
    rgba.resize(row * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // An earlier error must not read as a failed read.
    for (int i = 0; i < 4; ++i)
        if (glGetError() == GL_NO_ERROR) break;
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads the bottom row first.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With five rows, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &rgba[std::size_t(y) * row];
        std::uint8_t* b = &rgba[std::size_t(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

} // namespace engine
