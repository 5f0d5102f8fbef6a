/*
 * Turns a region of a texture into a coloured quad for the renderer. Textures and frames arrive
 * through setTexture() and setTextureRect(), which store the region and place it in the content
 * box by way of updateOffset(). getQuad() builds the corners from those stored values, and draw()
 * moves them to world space. The sprite holds references to its texture and frame and releases
 * them in the destructor. A region's size is given upright, even when it lies rotated in the
 * sheet.
 */
#include "engine/scene/Sprite.h"

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace engine {

namespace {
// Last step of the factories: a sprite that initialised goes to the autorelease pool, so the
// caller must retain it to keep it; a failed one is deleted and null comes back.
template <class T> T* finish(T* s, bool ok) {
    if (ok) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
} // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
    safeRelease(_texture);
    safeRelease(_frame);
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finish(s, s->init());
}

Sprite* Sprite::create(const char* file) {
    Texture2D* t = file ? TextureCache::getInstance()->addImage(file) : nullptr;
    if (!t) return nullptr;
    return createWithTexture(t);
}

Sprite* Sprite::create(const char* file, const Rect& rect) {
    Texture2D* t = file ? TextureCache::getInstance()->addImage(file) : nullptr;
    if (!t) return nullptr;
    return createWithTexture(t, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    return finish(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const char* name) {
    if (!name) return nullptr;
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init() || !frame) return false;
    setDisplayFrame(frame);
    return true;
}

// Picks the blend that fits the texture's alpha, unless setBlendFunc() was called; from then on
// the caller's choice survives texture changes.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    assignRetained(_texture, texture);
    if (!_blendSet && _texture) {
        _blend = _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                   : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    assignRetained(_frame, frame);
    // Must be stored before setTextureRect(), whose updateOffset() reads it.
    _unflippedOffset = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setDisplayFrameWithName(const char* name) {
    if (!name) return;
    setDisplayFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Compares what is shown, not the pointer: another frame object with the same texture, region and
// rotation also counts. Trim offset and untrimmed size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated;
}

SpriteFrame* Sprite::getDisplayFrame() {
    if (!_texture) return nullptr;
    // setTexture() or setTextureRect() may have changed the sprite since the frame was set, so the
    // stored frame is returned only while it still matches; otherwise a new one is made from the
    // current state.
    if (_frame && isFrameDisplayed(_frame)) return _frame;
    return SpriteFrame::create(_texture, _rect, _rectRotated, _unflippedOffset, _contentSize);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // One positive side is enough for untrimmedSize to be taken as it is; only without one does
    // the region's size stand in.
    Size size = (untrimmedSize.width > 0 || untrimmedSize.height > 0) ? untrimmedSize : rect.size;
    setContentSize(size);
    updateOffset();
}

// Needs _rect and _contentSize up to date. A content size of 100 x 80, a region of 60 x 40 and an
// offset of (5, -3) give (25, 17); flipped in x the offset counts as -5, giving (15, 17).
void Sprite::updateOffset() {
    float ox = _flipX ? -_unflippedOffset.x : _unflippedOffset.x;
    float oy = _flipY ? -_unflippedOffset.y : _unflippedOffset.y;
    _offsetPosition = Point((_contentSize.width - _rect.size.width) * 0.5f + ox,
                            (_contentSize.height - _rect.size.height) * 0.5f + oy);
}

void Sprite::setFlipX(bool flip) {
    _flipX = flip;
    updateOffset();
}

void Sprite::setFlipY(bool flip) {
    _flipY = flip;
    updateOffset();
}

void Sprite::getQuad(Vertex q[4]) const {
    float x0 = _offsetPosition.x, y0 = _offsetPosition.y;
    float x1 = x0 + _rect.size.width, y1 = y0 + _rect.size.height;
    q[0].position = Point(x0, y0);
    q[1].position = Point(x1, y0);
    q[2].position = Point(x0, y1);
    q[3].position = Point(x1, y1);

    // The rectangle is in the texture's points.
    const Size points = _texture ? _texture->getContentSize() : Size(1.f, 1.f);
    float tw = points.width, th = points.height;
    float left = _rect.origin.x / tw, top = _rect.origin.y / th;
    // Upright corners: bl, br, tl, tr as (u, v).
    float uv[4][2];
    // In the sheet a rotated region spans its height across and its width down. Origin (10, 20)
    // and size 30 x 50 in a 100 x 200 texture give left 0.1, right 0.6, top 0.1 and bottom 0.25.
    if (_rectRotated) {
        float right = (_rect.origin.x + _rect.size.height) / tw,
              bottom = (_rect.origin.y + _rect.size.width) / th;
        uv[0][0] = left, uv[0][1] = top;     // bottom-left -> (left, top)
        uv[1][0] = left, uv[1][1] = bottom;  // bottom-right -> (left, bottom)
        uv[2][0] = right, uv[2][1] = top;    // top-left -> (right, top)
        uv[3][0] = right, uv[3][1] = bottom; // top-right -> (right, bottom)
    } else {
        float right = (_rect.origin.x + _rect.size.width) / tw,
              bottom = (_rect.origin.y + _rect.size.height) / th;
        uv[0][0] = left, uv[0][1] = bottom;
        uv[1][0] = right, uv[1][1] = bottom;
        uv[2][0] = left, uv[2][1] = top;
        uv[3][0] = right, uv[3][1] = top;
    }
    // Flips swap the texture corners, not the geometry.
    int map[4] = {0, 1, 2, 3};
    if (_flipX) {
        std::swap(map[0], map[1]);
        std::swap(map[2], map[3]);
    }
    // Works on the already swapped map, so both flips together give {3, 2, 1, 0}, a half turn.
    if (_flipY) {
        std::swap(map[0], map[2]);
        std::swap(map[1], map[3]);
    }
    std::uint8_t a = _displayedOpacity;
    Color4B c(_displayedColor, a);
    // Premultiplied texels need a tint scaled by opacity too, or a fading sprite would stay too
    // bright: a channel of 200 at opacity 128 becomes 100.
    if (_texture && _texture->hasPremultipliedAlpha() && _blend.src == 1) {
        c = Color4B(std::uint8_t(_displayedColor.r * a / 255), std::uint8_t(_displayedColor.g * a / 255),
                    std::uint8_t(_displayedColor.b * a / 255), a);
    }
    for (int i = 0; i < 4; ++i) {
        q[i].u = uv[map[i]][0];
        q[i].v = uv[map[i]][1];
        q[i].color = c;
    }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || !renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    Vertex q[4];
    getQuad(q);
    for (Vertex& v : q)
        v.position = nodeToWorld.apply(v.position);
    renderer->addQuad(_texture, _blend, q);
}

} // namespace engine
