#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/media/ParticleFileCache.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"

namespace engine {

namespace {

float rand11() {
    return Random::uniform(-1.f, 1.f);
}
float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A soft white dot for emitters whose texture cannot be had.
Texture2D* defaultTexture() {
    static const char* kKey = "__particle_dot__";
    TextureCache* tc = TextureCache::getInstance();
    // The dot is built once and shared for as long as the cache holds it under this key.
    if (Texture2D* t = tc->textureForKey(kKey)) return t;
    Image img;
    img.width = img.height = 16;
    img.pixels.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Pixel centres are measured from the middle in units of the radius. x = y = 7 gives
            // -0.0625 twice, a distance of about 0.088 and an alpha of 232; the corner x = y = 0
            // lies about 1.33 away and is clamped to 0.
            float dx = (x + 0.5f - 8.f) / 8.f, dy = (y + 0.5f - 8.f) / 8.f;
            float a = clamp01(1.f - std::sqrt(dx * dx + dy * dy));
            std::uint8_t* p = &img.pixels[(std::size_t(y) * 16 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(a * 255.f);
        }
    }
    return tc->addImage(img, kKey);
}

} // namespace

ParticleSystem* ParticleSystem::create(const char* plistFile) {
    std::string file = plistFile ? plistFile : "";
    std::string full = file.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        log::warnOnce("particles", "cannot find %s", file.c_str());
        return createWithConfig(ParticleConfig(), nullptr);
    }
    ParticleFileCache* cache = ParticleFileCache::getInstance();
    const ParticleFileCache::Entry& entry = cache->fileFor(file, full);
    if (entry.parsed && entry.texturePath.empty() && !entry.config.textureFileName.empty()) {
        if (SpriteFrame* frame =
                SpriteFrameCache::getInstance()->findSpriteFrame(entry.config.textureFileName)) {
            ParticleSystem* p = createWithConfig(entry.config, frame->getTexture());
            if (p) p->setDisplayFrame(frame);
            return p;
        }
    }
    return createWithConfig(entry.config, cache->textureFor(entry, file, full));
}

// The object is deleted directly if init fails, as it has not reached the autorelease pool yet. On
// success the pool owns the first reference, so a caller must retain the emitter or add it to a
// parent to keep it.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystem();
    if (!p->initWithConfig(config, texture)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (!Node::init()) return false;
    _config = config;
    _config.maxParticles = std::clamp(_config.maxParticles, 0, kMaxParticles);
    _particles.reserve(std::size_t(_config.maxParticles));
    setTexture(texture ? texture : defaultTexture());
    // Emitters stand at their position, like the files expect.
    setAnchorPoint(Point(0.f, 0.f));
    setPosition(_config.sourcePosition);
    return true;
}

ParticleSystem::~ParticleSystem() {
    safeRelease(_texture);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    static const float whole[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        _uv[i][0] = whole[i][0];
        _uv[i][1] = whole[i][1];
        _corner[i] = Point(i % 2 ? 0.5f : -0.5f, i < 2 ? -0.5f : 0.5f);
    }
}

void ParticleSystem::setDisplayFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    setTexture(frame->getTexture());
    const Rect& r = frame->getRect();
    const Size points = _texture->getContentSize();
    const float tw = points.width, th = points.height;
    const float w = r.size.width, h = r.size.height;
    // Texture coordinates of the upright picture's corners; a rotated frame is stored turned 90
    // degrees clockwise, its upright top-left at the stored top-right.
    const float left = r.origin.x / tw, top = r.origin.y / th;
    if (frame->isRotated()) {
        const float right = (r.origin.x + h) / tw, bottom = (r.origin.y + w) / th;
        const float uv[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
        std::copy(&uv[0][0], &uv[0][0] + 8, &_uv[0][0]);
    } else {
        const float right = (r.origin.x + w) / tw, bottom = (r.origin.y + h) / th;
        const float uv[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        std::copy(&uv[0][0], &uv[0][0] + 8, &_uv[0][0]);
    }
    // The trimmed rectangle inside the untrimmed picture, which a particle's size spans.
    const Size& whole = frame->getOriginalSize();
    const float ow = whole.width > 0 ? whole.width : w, oh = whole.height > 0 ? whole.height : h;
    const Point centre(frame->getOffset().x / ow, frame->getOffset().y / oh);
    const float hx = 0.5f * w / ow, hy = 0.5f * h / oh;
    _corner[0] = Point(centre.x - hx, centre.y - hy);
    _corner[1] = Point(centre.x + hx, centre.y - hy);
    _corner[2] = Point(centre.x - hx, centre.y + hy);
    _corner[3] = Point(centre.x + hx, centre.y + hy);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Particles and counters are kept, so an emitter that comes back on stage carries on where it was.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Drops the live particles at once and starts emitting afresh, also after stopSystem().
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.f;
    _emitCounter = 0.f;
    _particles.clear();
}

// Leaves _particles alone: update() keeps ageing and moving them until they die.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0.f;
}

// Gives the emitter's place in world space, in its parent's space, or as zero when particles move
// with it. addParticle() stores the result in startPos and draw() interprets it by the current
// type, so choose the type before particles are emitted.
Point ParticleSystem::emissionOrigin() const {
    switch (_positionType) {
    case PositionType::Free:
        return getNodeToWorldTransform().apply(Point());
    case PositionType::Relative:
        return _position;
    default:
        return Point();
    }
}

void ParticleSystem::addParticle(const Point& origin) {
    const ParticleConfig& c = _config;
    Particle p{};
    p.timeToLive = std::max(0.f, c.life + c.lifeVariance * rand11());
    if (p.timeToLive <= 0.f) return;
    float inv = 1.f / p.timeToLive;
    // Relative to the emitter: the source position is where the node stands, not an offset.
    // Each draw is a statement of its own: the order of a call's arguments differs between compilers
    // and processors, and a seeded run must make the same particles everywhere. The order is the one
    // the stored pictures were made with.
    const float y = rand11();
    const float x = rand11();
    p.pos = Point(c.sourcePositionVariance.x * x, c.sourcePositionVariance.y * y);
    auto pick = [](const Color4F& v, const Color4F& var) {
        const float a = rand11();
        const float b = rand11();
        const float g = rand11();
        const float r = rand11();
        return Color4F(clamp01(v.r + var.r * r), clamp01(v.g + var.g * g), clamp01(v.b + var.b * b),
                       clamp01(v.a + var.a * a));
    };
    Color4F start = pick(c.startColor, c.startColorVariance);
    Color4F end = pick(c.endColor, c.endColorVariance);
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);
    // Sizes are bounded here too: a config may come from code rather than a file.
    float startSize = std::clamp(c.startSize + c.startSizeVariance * rand11(), 0.f, kMaxParticleSize);
    p.size = startSize;
    p.deltaSize =
        c.endSize == -1.f
            ? 0.f
            : (std::clamp(c.endSize + c.endSizeVariance * rand11(), 0.f, kMaxParticleSize) - startSize) * inv;
    float startSpin = c.startSpin + c.startSpinVariance * rand11();
    float endSpin = c.endSpin + c.endSpinVariance * rand11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;
    p.startPos = origin;
    float a = degreesToRadians(c.angle + c.angleVariance * rand11());
    if (c.emitterType == 0) {
        float s = c.speed + c.speedVariance * rand11();
        p.dir = Point(std::cos(a), std::sin(a)) * s;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * rand11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * rand11();
        if (c.rotationIsDir) p.rotation = -radiansToDegrees(std::atan2(p.dir.y, p.dir.x));
    } else {
        float startRadius = c.startRadius + c.startRadiusVariance * rand11();
        float endRadius = c.endRadius == -1.f ? startRadius : c.endRadius + c.endRadiusVariance * rand11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        p.degreesPerSecond = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * rand11());
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    const ParticleConfig& c = _config;
    if (_active && c.life > 0.f && c.maxParticles > 0) {
        // Spreads maxParticles evenly over one lifetime. A life of 2 s and 100 particles give 0.02
        // s each, so a frame of 0.05 s emits two and carries 0.01 s over to the next.
        float rate = c.life / float(c.maxParticles); // seconds per particle
        // The counter rests while the emitter is full; otherwise the saved-up time would come out
        // as a burst once particles die.
        if (int(_particles.size()) < c.maxParticles) _emitCounter += dt;
        // The emitter stands still during its own update: its world origin is found once.
        bool haveOrigin = false;
        Point origin;
        while (int(_particles.size()) < c.maxParticles && _emitCounter > rate) {
            if (!haveOrigin) {
                origin = emissionOrigin();
                haveOrigin = true;
            }
            addParticle(origin);
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // Tested after emitting, so the frame in which the duration runs out still emits its
        // share.
        if (c.duration != -1.f && c.duration < _elapsed) stopSystem();
    } else if (_active) {
        // An emitter that cannot emit still runs its clock, so that a limited duration ends it and
        // auto-removal can follow.
        _elapsed += dt;
        if (c.duration != -1.f && c.duration < _elapsed) stopSystem();
    }
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, and i is not advanced so that this one is updated
            // as well. Removal is cheap, but particles do not stay in order of age.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (c.emitterType == 0) {
            // p.pos is the offset from the emission origin, so radial points away from that origin
            // and tangential is radial turned a quarter to the left.
            Point radial = p.pos.normalized();
            Point tangential = Point(-radial.y, radial.x) * p.tangentialAccel;
            radial *= p.radialAccel;
            p.dir += (radial + tangential + c.gravity) * dt;
            // The flip is applied to the step and not to p.dir, so the stored velocity and its
            // accelerations stay in unflipped axes.
            p.pos += Point(p.dir.x, p.dir.y * c.yCoordFlipped) * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is computed anew from angle and radius, which discards the source
            // position set at emission. With the minus signs, angle 0 lies to the left of the
            // origin.
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * c.yCoordFlipped);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Must stay the last step: leaving the parent may release the last reference and destroy this
    // object.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !_texture || _particles.empty()) return;
    BlendFunc blend = _config.blend;
    // A file's factors mean what GL makes of them on the particle's colour as written over
    // straight texels. Over premultiplied texels SRC_ALPHA is ONE with the colour times alpha
    // (the same sums); any other source factor takes the colour as written, the texel already
    // weighed by its own alpha: ONE with alpha 0 adds the colour, a glow.
    const bool premultiply = blend.src == 770 && _texture->hasPremultipliedAlpha();
    if (premultiply) blend.src = 1;
    // Adding over premultiplied texels is source-over of that colour with no alpha: the same light,
    // in the blend of the sprites around, so trails and bullets share a batch.
    const bool addAsOver = _texture->hasPremultipliedAlpha() && blend == BlendFunc{1, 1};
    if (addAsOver) blend = BlendFunc::ALPHA_PREMULTIPLIED;
    float fade = _displayedOpacity / 255.f;
    float worldScale = std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    Point here = emissionOrigin();
    // The renderer copies what it is given: one scratch pair serves every emitter of the frame.
    static thread_local std::vector<Vertex> verts;
    static thread_local std::vector<std::uint16_t> idx;
    verts.clear();
    idx.clear();
    verts.reserve(_particles.size() * 4);
    idx.reserve(_particles.size() * 6);
    for (const Particle& p : _particles) {
        Point centre;
        if (_positionType == PositionType::Free) {
            centre = p.startPos + nodeToWorld.applyToVector(p.pos);
        } else {
            Point local = _positionType == PositionType::Relative ? p.pos + (p.startPos - here) : p.pos;
            centre = nodeToWorld.apply(local);
        }
        const float size = p.size * worldScale;
        float r = -degreesToRadians(p.rotation);
        float cs = std::cos(r) * size, sn = std::sin(r) * size;
        float a = clamp01(p.color.a) * fade;
        float k = premultiply ? a : 1.f;
        Color4B col = Color4F(clamp01(p.color.r) * k, clamp01(p.color.g) * k, clamp01(p.color.b) * k,
                              addAsOver ? 0.f : a)
                          .toColor4B();
        auto base = std::uint16_t(verts.size());
        for (int i = 0; i < 4; ++i) {
            Vertex v;
            const Point& c = _corner[i];
            v.position = centre + Point(c.x * cs - c.y * sn, c.x * sn + c.y * cs);
            v.color = col;
            v.u = _uv[i][0];
            v.v = _uv[i][1];
            verts.push_back(v);
        }
        for (std::uint16_t k2 : {0, 1, 2, 2, 1, 3})
            idx.push_back(std::uint16_t(base + k2));
        if (verts.size() + 4 > 60000) break;
    }
    renderer->addTriangles(_texture, blend, verts.data(), verts.size(), idx.data(), idx.size());
}

} // namespace engine
