#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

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
    // Each file is read once (ParticleFileCache); later emitters copy its settings.
    static ParticleSystem* create(const char* plistFile);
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
