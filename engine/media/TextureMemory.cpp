#include "engine/media/TextureMemory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
std::atomic<std::ptrdiff_t> g_decoded{0};
std::atomic<std::ptrdiff_t> g_uploaded{0};

#if defined(__GLIBC__)
// Pictures come and go in buffers of megabytes (decoded pixels, and a software GL's storage).
// Once one such buffer is freed, glibc raises its threshold for giving large blocks pages of their
// own past that size and serves the next ones from its heap, which keeps what they freed: the
// process would hold the most it ever decoded. A fixed threshold keeps every large buffer in
// pages of its own, given back when freed.
const bool g_largeBuffersReturned = [] { return mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1; }();
#endif
} // namespace

std::size_t TextureMemory::decodedBytes() {
    return std::size_t(g_decoded.load(std::memory_order_relaxed));
}

std::size_t TextureMemory::uploadedBytes() {
    return std::size_t(g_uploaded.load(std::memory_order_relaxed));
}

void TextureMemory::addDecoded(std::ptrdiff_t bytes) {
    g_decoded.fetch_add(bytes, std::memory_order_relaxed);
}

void TextureMemory::addUploaded(std::ptrdiff_t bytes) {
    g_uploaded.fetch_add(bytes, std::memory_order_relaxed);
}

} // namespace engine
