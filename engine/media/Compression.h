#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes base64 text, skipping whitespace. Answers false on other characters.
bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out);

// Inflates a gzip or zlib stream (sniffed from the first bytes). Answers false on bad data
// or when the result would exceed maxSize bytes.
bool inflateAuto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                 std::size_t maxSize = 64u * 1024u * 1024u);

} // namespace engine
