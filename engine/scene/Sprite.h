#pragma once

#include <string>

#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// A textured quad: an image file, a whole texture, part of one, or a sheet frame (trimmed
// and rotated frames included). Its content size is the frame's untrimmed size; the anchor
// defaults to the centre. Colour tints and opacity fades the quad.
class Sprite : public Node {
public:
    // An empty sprite (no texture; draws nothing until given a frame).
    static Sprite* create();
    // The whole image of a file through the texture cache; null when it cannot be loaded.
    static Sprite* create(const char* file);
    static Sprite* create(const char* file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    // Part of a texture, in pixels (origin top-left).
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame from the sprite-frame cache; null (reported once) when there is none.
    static Sprite* createWithSpriteFrameName(const char* name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    // Shows a frame: its texture, region, rotation, trim offset and untrimmed size.
    void setDisplayFrame(SpriteFrame* frame);
    // A frame from the sprite-frame cache; nothing changes when there is none.
    void setDisplayFrameWithName(const char* name);
    // Whether the sprite shows this frame's texture and region.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame shown now (autoreleased when made afresh), or null without a texture.
    SpriteFrame* getDisplayFrame();

    // Shows a region of the texture (pixels, top-left origin, upright size); the content size
    // becomes untrimmedSize (the region's size when zero) and the quad is centred in it, moved
    // by the current frame's trim offset.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the quad's lower-left corner sits in the node (points).
    const Point& getOffsetPosition() const { return _offsetPosition; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return _flipX; }
    bool isFlipY() const { return _flipY; }

    void setBlendFunc(const BlendFunc& blend) {
        _blend = blend;
        _blendSet = true;
    }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // The four corners (bottom-left, bottom-right, top-left, top-right) in the node's space,
    // with texture coordinates and the displayed colour.
    void getQuad(Vertex out[4]) const;

protected:
    Sprite();
    void updateOffset();

    Texture2D* _texture = nullptr;
    SpriteFrame* _frame = nullptr; // the last frame set, while it is what is shown
    Rect _rect;
    bool _rectRotated = false;
    Point _unflippedOffset; // trim offset from the frame, pixels, y up
    Point _offsetPosition;
    bool _flipX = false;
    bool _flipY = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendSet = false;
};

} // namespace engine
