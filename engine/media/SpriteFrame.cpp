/*
 * Builds autoreleased frames that keep a reference to their texture from creation until
 * destruction.
 */
#include "engine/media/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->_texture = texture;
    texture->retain();
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    // A size with either side zero or negative falls back to the rect's, as for an untrimmed
    // image.
    f->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    safeRelease(_texture);
}

} // namespace engine
