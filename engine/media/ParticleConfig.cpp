/*
 * Turns a particle property list into a ParticleConfig and unpacks the picture such a file may
 * embed. parseParticleConfig copies the embedded text as it stands; decodeEmbeddedTexture is a
 * separate step that a caller takes when it wants the picture. Float settings pass through finite
 * or end as one of two fixed values, so no NaN or infinity from a file reaches the config.
 */
#include "engine/media/ParticleConfig.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Compression.h"
#include "engine/media/Plist.h"
#include "engine/media/TiffDecoder.h"

namespace engine {

namespace {

float finite(float v, float fallback = 0.f) {
    return std::isfinite(v) ? v : fallback;
}

// Builds four keys from the prefix, so "startColor" reads "startColorRed" and so on. The fallback
// is handed to asFloat channel by channel; a channel that is NaN or infinite becomes 0 instead.
Color4F readColor(const PlistValue& d, const char* prefix, const Color4F& fallback) {
    std::string p(prefix);
    return Color4F(finite(d[p + "Red"].asFloat(fallback.r)), finite(d[p + "Green"].asFloat(fallback.g)),
                   finite(d[p + "Blue"].asFloat(fallback.b)), finite(d[p + "Alpha"].asFloat(fallback.a)));
}

} // namespace

bool decodeEmbeddedTexture(const std::string& base64, std::vector<std::uint8_t>& picture) {
    picture.clear();
    std::vector<std::uint8_t> raw;
    // The size check covers the four signature bytes read below.
    if (!decodeBase64(base64, raw) || raw.size() < 4) return false;
    if ((raw[0] == 0x89 && raw[1] == 'P' && raw[2] == 'N' && raw[3] == 'G') ||
        isTiff(raw.data(), raw.size())) {
        picture.swap(raw);
        return true;
    }
    // 0x1F 0x8B opens a gzip stream and 0x78 is the usual first byte of a zlib one. What comes out
    // is not checked to be a picture here; decodeImage refuses it if it is not.
    if ((raw[0] == 0x1F && raw[1] == 0x8B) || raw[0] == 0x78)
        return inflateAuto(raw.data(), raw.size(), picture);
    return false;
}

bool parseParticleConfig(const std::uint8_t* data, std::size_t size, ParticleConfig& c, std::string* error,
                         std::string* remark) {
    // Reset first, so a list that fails to parse leaves the defaults and nothing from an earlier
    // use.
    c = ParticleConfig();
    PlistValue d;
    if (!parsePlist(data, size, d, error, remark)) return false;
    c.maxParticles = std::clamp(d["maxParticles"].asInt(0), 0, kMaxParticles);
    // A duration that is not finite becomes -1, forever, rather than 0.
    c.duration = finite(d["duration"].asFloat(-1.f), -1.f);
    // Any value but 1 means gravity mode: 7 gives 0.
    c.emitterType = d["emitterType"].asInt(0) == 1 ? 1 : 0;
    c.angle = finite(d["angle"].asFloat());
    c.angleVariance = finite(d["angleVariance"].asFloat());
    c.sourcePosition = Point(finite(d["sourcePositionx"].asFloat()), finite(d["sourcePositiony"].asFloat()));
    c.sourcePositionVariance =
        Point(finite(d["sourcePositionVariancex"].asFloat()), finite(d["sourcePositionVariancey"].asFloat()));
    c.life = std::max(0.f, finite(d["particleLifespan"].asFloat()));
    c.lifeVariance = finite(d["particleLifespanVariance"].asFloat());
    // finite has to run inside the clamp, because a NaN fails both comparisons and would come out
    // of std::clamp unchanged.
    c.startSize = std::clamp(finite(d["startParticleSize"].asFloat()), -kMaxParticleSize, kMaxParticleSize);
    c.startSizeVariance =
        std::clamp(finite(d["startParticleSizeVariance"].asFloat()), -kMaxParticleSize, kMaxParticleSize);
    // The lower bound is negative, so the default of -1 passes through the clamp intact.
    c.endSize =
        std::clamp(finite(d["finishParticleSize"].asFloat(-1.f), -1.f), -kMaxParticleSize, kMaxParticleSize);
    c.endSizeVariance =
        std::clamp(finite(d["finishParticleSizeVariance"].asFloat()), -kMaxParticleSize, kMaxParticleSize);
    c.startSpin = finite(d["rotationStart"].asFloat());
    c.startSpinVariance = finite(d["rotationStartVariance"].asFloat());
    c.endSpin = finite(d["rotationEnd"].asFloat());
    c.endSpinVariance = finite(d["rotationEndVariance"].asFloat());
    c.startColor = readColor(d, "startColor", Color4F(1, 1, 1, 1));
    c.startColorVariance = readColor(d, "startColorVariance", Color4F(0, 0, 0, 0));
    c.endColor = readColor(d, "finishColor", Color4F(1, 1, 1, 0));
    c.endColorVariance = readColor(d, "finishColorVariance", Color4F(0, 0, 0, 0));
    c.blend.src = std::uint32_t(d["blendFuncSource"].asInt(770));
    c.blend.dst = std::uint32_t(d["blendFuncDestination"].asInt(771));
    c.gravity = Point(finite(d["gravityx"].asFloat()), finite(d["gravityy"].asFloat()));
    c.speed = finite(d["speed"].asFloat());
    c.speedVariance = finite(d["speedVariance"].asFloat());
    c.radialAccel = finite(d["radialAcceleration"].asFloat());
    c.radialAccelVariance = finite(d["radialAccelVariance"].asFloat());
    c.tangentialAccel = finite(d["tangentialAcceleration"].asFloat());
    c.tangentialAccelVariance = finite(d["tangentialAccelVariance"].asFloat());
    c.rotationIsDir = d["rotationIsDir"].asBool();
    // The file's maximum radius is the start and its minimum the end. Their order is not checked,
    // so a minimum above the maximum is kept as written.
    c.startRadius = finite(d["maxRadius"].asFloat());
    c.startRadiusVariance = finite(d["maxRadiusVariance"].asFloat());
    c.endRadius = finite(d["minRadius"].asFloat());
    c.endRadiusVariance = finite(d["minRadiusVariance"].asFloat());
    c.rotatePerSecond = finite(d["rotatePerSecond"].asFloat());
    c.rotatePerSecondVariance = finite(d["rotatePerSecondVariance"].asFloat());
    // Only the sign counts: -3 gives -1, while 0, 5 and a missing key give 1.
    c.yCoordFlipped = d.has("yCoordFlipped") ? (d["yCoordFlipped"].asFloat(1.f) < 0 ? -1.f : 1.f) : 1.f;
    c.textureFileName = d["textureFileName"].asString();
    c.textureImageData = d["textureImageData"].asString();
    return true;
}

} // namespace engine
