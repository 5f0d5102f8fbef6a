#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"

namespace engine {

// A region of a texture shown by a sprite. Rect is in the texture's points, origin top-left, y down,
// and has the upright size; when rotated, the region is stored turned 90 degrees clockwise
// (height wide and width tall in the texture). Offset is the vector from the untrimmed
// image's centre to the trimmed rectangle's centre, y up. All in points: the texture's pixels
// divided by its content scale.
class SpriteFrame : public Ref {
public:
    // Holds a reference to the texture. Autoreleased; null without a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Point& offset = Point(), const Size& originalSize = Size());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Point& getOffset() const { return _offset; }
    // The untrimmed size; the node size of a sprite showing this frame.
    const Size& getOriginalSize() const { return _originalSize; }

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Point _offset;
    Size _originalSize;
};

} // namespace engine
