#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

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

// The most particles one emitter holds.
constexpr int kMaxParticles = 10000;
// The largest particle, in points; every particle is drawn as a quad of its size, so its area is
// the drawing cost.
constexpr float kMaxParticleSize = 512.f;

// Parses a particle file from memory; absurd counts and sizes are clamped (at most kMaxParticles
// particles, each at most kMaxParticleSize points across), as both scale the drawing cost.
// Answers false on a malformed list. *remark, when given, says what parsePlist left unread.
bool parseParticleConfig(const std::uint8_t* data, std::size_t size, ParticleConfig& out,
                         std::string* error = nullptr, std::string* remark = nullptr);

// Unpacks an embedded particle texture: base64 of a gzip or zlib compressed (or plain) PNG or
// TIFF, answering the picture file's bytes for decodeImage.
bool decodeEmbeddedTexture(const std::string& base64, std::vector<std::uint8_t>& picture);

} // namespace engine
