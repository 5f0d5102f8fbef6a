#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// An emitter of textured particles as a particle file describes it. It updates itself every
// frame while on stage; randomness comes from engine::Random.
//
// A file's texture is the picture file it names (next to the particle file), else a loaded sprite
// frame of that name, so that emitters draw from a sheet and join its sprites' batches, else the
// picture embedded in the file. Additive emitters over premultiplied textures draw as
// premultiplied source-over with no alpha, which adds the same light (and batches with sprites);
// only the target's alpha is no longer raised by them.
class ParticleSystem : public Node {
public:
    enum class PositionType {
        Free,     // particles stay where they were emitted in the world
        Relative, // particles follow the emitter's parent
        Grouped,  // particles move with the emitter
    };

    // From a particle file. A bad file gives an emitter with no particles (reported once).
    // Each file is read once (ParticleFileCache); later emitters copy its settings. The texture as
    // the class comment says.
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
    // The whole texture is each particle's picture.
    void setTexture(Texture2D* texture);
    // Each particle shows the frame (rotated and trimmed frames as sprites show them).
    void setDisplayFrame(SpriteFrame* frame);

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
    // The picture's corners (bottom left, bottom right, top left, top right): texture coordinates,
    // and where they stand in a particle of size 1 centred on it (a trimmed frame stands inside).
    float _uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    Point _corner[4] = {Point(-0.5f, -0.5f), Point(0.5f, -0.5f), Point(-0.5f, 0.5f), Point(0.5f, 0.5f)};
    std::vector<Particle> _particles;
    PositionType _positionType = PositionType::Free;
    float _emitCounter = 0.f;
    float _elapsed = 0.f;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
};

} // namespace engine
