#pragma once

#include <cstdint>

namespace testing_support {

// The texture archive key this build was configured with (the game gets the same one at compile
// time), read from the build's CMakeCache.txt. False, and key untouched, unless all four parts are there.
bool readBuildTextureKey(std::uint32_t key[4]);

// Hands the build's key to the texture cache so the shipped sheets open; false (nothing set) when
// the key cannot be read.
bool useBuildTextureKey();

} // namespace testing_support
