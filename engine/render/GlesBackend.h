#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Draws batches with OpenGL ES 2.0, using only what WebGL 1 also has, on whatever context the
// host made current (this class never creates or owns one). One program for every batch: vertex
// colour times texel, premultiplied alpha, the batch's blend factors, the clip as a scissor box.
// Frames are opaque: alpha is cleared to 1 and never written, as in a window without alpha.
// Frames go to the default framebuffer at the surface size, or to a framebuffer object of this
// backend's own (setFramebufferTarget); both read back top row first.
//
// Textures are uploaded on their first draw from their (lazily decoded) pixels and again after
// a change of version, with clamp-to-edge and no mipmaps; released textures delete their GL
// name. A texture decoded ahead is uploaded ahead too, in bands between frames (prepareTexture),
// and what is left of it goes at its first draw. Once GL holds a texture whose picture can be
// decoded again from its file, the decoded copy is dropped (Texture2D::releasePixels): a lost
// context (a recreated surface) uploads it again from its file. A frame that draws nothing new
// uploads nothing and allocates nothing here.
//
// Every call must come from the thread the context is current on, while it is current.
class GlesBackend : public RenderBackend {
public:
    GlesBackend();
    // Deletes what it made in the context, which must still be current (see forgetContext).
    ~GlesBackend() override;

    // Builds the program and buffers on the current context. False, with one line on stderr,
    // when there is no usable context; the backend then draws nothing until a later call works.
    bool initContext();
    // The context is gone with every name in it (a recreated surface): forget them all without
    // deleting them. Textures stay and upload again on their next draw after initContext.
    void forgetContext();
    bool hasContext() const { return _program != 0; }
    // GL_RENDERER and GL_VERSION of the context, once initialised.
    const std::string& contextName() const { return _contextName; }

    // The default framebuffer's size in pixels (the surface the host made current).
    void setSurfaceSize(int width, int height);
    // Draws into a framebuffer object of this size instead (off screen); zero returns to the
    // default framebuffer. False when the framebuffer cannot be made.
    bool setFramebufferTarget(int width, int height);
    int getWidth() const;
    int getHeight() const;

    // The frame's colour before drawing; its alpha is ignored (frames are opaque).
    void setClearColor(const Color4B& color) { _clearColor = color; }
    // Checks glGetError after every batch and reports each kind once (on in debug builds).
    void setErrorChecks(bool on) { _checkErrors = on; }
    // Whether uploaded textures drop their decoded copies (on by default).
    void setReleaseUploaded(bool on) { _releaseUploaded = on; }

    void beginFrame() override;
    void drawBatch(const DrawBatch& batch) override;
    void endFrame() override;

    // The last frame drawn, RGBA8, top row first. False without a context or target.
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba);

    // Counters: texture uploads since construction, textures holding an upload now, draw calls
    // in the last frame.
    std::size_t textureUploads() const { return _uploads; }
    std::size_t residentTextures() const { return _uploaded.size(); }
    std::size_t lastFrameDrawCalls() const { return _lastDrawCalls; }

    // Uploads a texture ahead of its first draw, in bands of about budgetBytes: see RenderBackend.
    bool prepareTexture(Texture2D* texture, std::size_t& budgetBytes) override;

    // Called by a texture's release hook (internal).
    void releaseTexture(Texture2D* texture, bool deleteName);
    // A texture's GL name and upload state (internal).
    struct Upload;

private:
    struct Draw {
        Texture2D* texture; // retained until drawn
        BlendFunc blend;
        int scissor[4];
        std::size_t firstIndex;
        std::size_t indexCount;
    };
    bool scissorFor(const DrawBatch& batch, int* box) const;
    void submit();
    // Lets go of what is staged for the next submit (and of the textures it holds).
    void dropStaged();
    unsigned textureName(Texture2D* texture);
    // This backend's upload record of the texture, made when missing.
    Upload* heldTexture(Texture2D* texture);
    // Uploads what is left of the texture's current version: all of it without a budget, else
    // rows up to the budget (lessened by what was spent). True when it is all in GL.
    bool uploadRows(Texture2D* texture, Upload* upload, std::size_t* budgetBytes);
    // The texture is all in GL.
    void uploaded(Texture2D* texture);
    void deleteObjects();
    void checkErrors();
    void applyView();

    unsigned _program = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    unsigned _whiteTexture = 0;
    unsigned _clearTexture = 0;
    unsigned _framebuffer = 0;
    unsigned _framebufferTexture = 0;
    int _viewLocation = -1;
    int _samplerLocation = -1;
    int _maxTextureSize = 0;
    // Grows on every initContext: uploads of an older context are stale.
    unsigned _generation = 0;
    std::string _contextName;

    int _surfaceW = 0, _surfaceH = 0;
    int _targetW = 0, _targetH = 0; // framebuffer object, when set
    Color4B _clearColor = Color4B::BLACK;
    bool _inFrame = false;
    bool _checkErrors;
    bool _releaseUploaded = true;

    // Staged for the next submit: vertices as the renderer made them (bytes), rebased indices.
    std::vector<std::uint8_t> _vertices;
    std::vector<std::uint16_t> _indices;
    std::vector<Draw> _draws;
    std::unordered_set<Texture2D*> _uploaded;
    std::size_t _vertexCapacity = 0;
    std::size_t _indexCapacity = 0;
    std::size_t _uploads = 0;
    std::size_t _drawCalls = 0;
    std::size_t _lastDrawCalls = 0;
};

} // namespace engine
