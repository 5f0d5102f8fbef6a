#include "engine/platform/Random.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

bool g_seeded = false;
std::uint64_t g_seededDraws = 0;
// PCG32 (XSH RR): small state, good statistics, the same sequence everywhere for a seed.
std::uint64_t g_state = 0;
const std::uint64_t kIncrement = 1442695040888963407ULL;

std::uint32_t pcgNext() {
    std::uint64_t old = g_state;
    g_state = old * 6364136223846793005ULL + kIncrement;
    std::uint32_t xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    std::uint32_t rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t systemNext() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36))
    return arc4random();
#else
    // Without arc4random: a generator seeded once from the system's entropy.
    static bool ready = false;
    static std::uint64_t state = 0;
    if (!ready) {
        std::uint64_t s =
            static_cast<std::uint64_t>(std::time(nullptr)) ^ reinterpret_cast<std::uintptr_t>(&s);
        if (FILE* f = std::fopen("/dev/urandom", "rb")) {
            if (std::fread(&s, sizeof s, 1, f) != 1) s ^= 0x9e3779b97f4a7c15ULL;
            std::fclose(f);
        }
        state = s;
        ready = true;
    }
    std::uint64_t saved = g_state;
    g_state = state;
    std::uint32_t v = pcgNext();
    state = g_state;
    g_state = saved;
    return v;
#endif
}

} // namespace

std::uint32_t Random::next32() {
    if (!g_seeded) return systemNext();
    ++g_seededDraws;
    return pcgNext();
}

void Random::seed(std::uint32_t seed) {
    g_seeded = true;
    g_seededDraws = 0;
    g_state = 0;
    pcgNext();
    g_state += seed;
    pcgNext();
}

void Random::unseed() {
    g_seeded = false;
}
bool Random::isSeeded() {
    return g_seeded;
}

std::uint64_t Random::seededDraws() {
    return g_seededDraws;
}

float Random::uniform(float lo, float hi) {
    if (!(hi > lo)) return lo;
    // 24 random bits give every float step in [0, 1) exactly and never reach 1.
    float unit = static_cast<float>(next32() >> 8) / 16777216.0f;
    float v = lo + (hi - lo) * unit;
    return v < hi ? v : lo;
}

int Random::intInRange(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps the distribution uniform for spans that do not divide 2^32.
    std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
    std::uint64_t r;
    do {
        r = next32();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

} // namespace engine
