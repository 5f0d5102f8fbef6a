#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// The settings of a particle file (one flat property-list dictionary).
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1.f; // seconds; -1 forever
    int emitterType = 0;   // 0 gravity, 1 radius
    float angle = 0.f, angleVariance = 0.f;
    // Where the emitter stood on the authoring tool's canvas: the node's initial position (the
    // game's placement replaces it). Particles start at the emitter plus the variance.
    Point sourcePosition, sourcePositionVariance;
    float life = 0.f, lifeVariance = 0.f;
    float startSize = 0.f, startSizeVariance = 0.f, endSize = 0.f, endSizeVariance = 0.f;
    float startSpin = 0.f, startSpinVariance = 0.f, endSpin = 0.f, endSpinVariance = 0.f;
    Color4F startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Gravity mode.
    Point gravity;
    float speed = 0.f, speedVariance = 0.f;
    float radialAccel = 0.f, radialAccelVariance = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVariance = 0.f;
    bool rotationIsDir = false;
    // Radius mode.
    float startRadius = 0.f, startRadiusVariance = 0.f, endRadius = 0.f, endRadiusVariance = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;
    float yCoordFlipped = 1.f;
    std::string textureFileName;
    std::string textureImageData; // base64
};

// Parses a particle file from memory; absurd counts and sizes are clamped (at most 10000 particles,
// each at most 512 points across), as both scale the drawing cost.
// Answers false on a malformed list.
bool parseParticleConfig(const std::uint8_t* data, std::size_t size, ParticleConfig& out,
                         std::string* error = nullptr);

// Unpacks an embedded particle texture: base64 of a gzip or zlib compressed (or plain) PNG or
// TIFF, answering the picture file's bytes for decodeImage.
bool decodeEmbeddedTexture(const std::string& base64, std::vector<std::uint8_t>& picture);

// An emitter of textured particles as a particle file describes it. It updates itself every
// frame while on stage; randomness comes from engine::Random.
class ParticleSystem : public Node {
public:
    enum class PositionType {
        Free,     // particles stay where they were emitted in the world
        Relative, // particles follow the emitter's parent
        Grouped,  // particles move with the emitter
    };

    // From a particle file. A bad file gives an emitter with no particles (reported once).
    // Each file is read once per process; later emitters copy its settings.
    static ParticleSystem* create(const char* plistFile);
    // Forgets the files read so far (they are read again on next use).
    static void purgeCachedFiles();
    // From settings; the texture may be null (a small round dot is used). The emitter stands at
    // the settings' source position until placed.
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    ~ParticleSystem() override;

    void resetSystem();
    // Stops emitting; live particles run out.
    void stopSystem();
    bool isActive() const { return _active; }
    std::size_t getParticleCount() const { return _particles.size(); }
    // Removes the emitter from its parent once it stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    const ParticleConfig& getConfig() const { return _config; }
    void setDuration(float seconds) { _config.duration = seconds; }
    void setBlendFunc(const BlendFunc& blend) { _config.blend = blend; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Particle {
        Point pos, startPos;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
        Point dir;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);
    void addParticle(const Point& origin);
    Point emissionOrigin() const;

    ParticleConfig _config;
    Texture2D* _texture = nullptr;
    std::vector<Particle> _particles;
    PositionType _positionType = PositionType::Free;
    float _emitCounter = 0.f;
    float _elapsed = 0.f;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
};

} // namespace engine
