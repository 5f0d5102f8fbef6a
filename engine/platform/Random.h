#pragma once

#include <cstdint>

namespace engine {

// The game's one 32-bit random source: the system's arc4random by default, or a seeded generator
// (the --seed option, tests) so that a run replays exactly. Main loop thread only.
class Random {
public:
    // A uniformly distributed 32-bit value.
    static std::uint32_t next32();

    // Switches to the seeded generator, restarted from seed.
    static void seed(std::uint32_t seed);
    // Back to the system source.
    static void unseed();
    static bool isSeeded();
    // Values the seeded generator has given since it was last seeded: where a seeded run is in its
    // sequence (a recording compares it with its replay's).
    static std::uint64_t seededDraws();

    // Uniform in [lo, hi); lo when hi <= lo.
    static float uniform(float lo, float hi);
    // Uniform in [lo, hi], both ends included; lo when hi <= lo.
    static int intInRange(int lo, int hi);
};

} // namespace engine
