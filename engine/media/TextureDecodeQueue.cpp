#include "engine/media/TextureDecodeQueue.h"

#include <algorithm>
#include <system_error>

#include "engine/media/Texture2D.h"

namespace engine {

namespace {

TextureDecodeQueue* g_queue = nullptr;

unsigned defaultWorkerCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads reports the machine's cores but cannot start a thread.
    return 0;
#else
    const unsigned hardware = std::thread::hardware_concurrency();
    // One core stays with the main loop, which must not starve while the others decode.
    return std::clamp(hardware > 1 ? hardware - 1 : 1u, 1u, 3u);
#endif
}

} // namespace

TextureDecodeQueue* TextureDecodeQueue::getInstance() {
    if (!g_queue) g_queue = new TextureDecodeQueue();
    return g_queue;
}

TextureDecodeQueue* TextureDecodeQueue::existingInstance() {
    return g_queue;
}

void TextureDecodeQueue::destroyInstance() {
    delete g_queue;
    g_queue = nullptr;
}

TextureDecodeQueue::TextureDecodeQueue() : _workerCount(defaultWorkerCount()) {}

TextureDecodeQueue::~TextureDecodeQueue() {
    stopWorkers();
    for (Texture2D* texture : _held)
        texture->release();
}

void TextureDecodeQueue::setWorkerCount(unsigned count) {
    if (count == _workerCount) return;
    stopWorkers();
    _workerCount = count;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        waiting = !_waiting.empty();
    }
    if (waiting && count > 0) {
        startWorkers();
        _wake.notify_all();
    }
}

void TextureDecodeQueue::startWorkers() {
    if (!_workers.empty() || _workerCount == 0) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = false;
    }
    for (unsigned i = 0; i < _workerCount; ++i) {
        try {
            _workers.emplace_back(&TextureDecodeQueue::work, this);
        } catch (const std::system_error&) {
            break;
        }
    }
    // Without a thread the main loop decodes between frames.
    if (_workers.empty()) _workerCount = 0;
}

void TextureDecodeQueue::stopWorkers() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& worker : _workers)
        worker.join();
    _workers.clear();
    // What no worker took stays queued for the next workers (or the destructor).
}

void TextureDecodeQueue::work() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_stopping) return;
        Texture2D* texture = _waiting.front();
        _waiting.pop_front();
        ++_decoding;
        lock.unlock();
        // The main loop holds a reference until the texture is handed back. One uploaded meanwhile
        // (drawn before its turn) needs no decoded copy.
        if (!texture->backendHoldsAll) texture->getPixels();
        lock.lock();
        --_decoding;
        _decoded.push_back(texture);
        if (_waiting.empty() && _decoding == 0) _idle.notify_all();
    }
}

void TextureDecodeQueue::enqueue(Texture2D* texture) {
    if (!texture || std::find(_held.begin(), _held.end(), texture) != _held.end()) return;
    texture->retain();
    _held.push_back(texture);
    // Decoded already, or held whole by a GPU backend (which needs no decoded copy): nothing to do.
    if (texture->isDecoded() || texture->backendHoldsAll) {
        std::lock_guard<std::mutex> lock(_mutex);
        _decoded.push_back(texture);
        return;
    }
    _incoming.push_back(texture);
}

void TextureDecodeQueue::startQueued() {
    if (_incoming.empty()) return;
    startWorkers();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _waiting.insert(_waiting.end(), _incoming.begin(), _incoming.end());
    }
    _incoming.clear();
    _wake.notify_all();
}

bool TextureDecodeQueue::decodeNextHere() {
    if (_workers.empty()) startQueued();
    Texture2D* texture = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_workers.empty() || _waiting.empty()) return false;
        texture = _waiting.front();
        _waiting.pop_front();
    }
    if (!texture->backendHoldsAll) texture->getPixels();
    std::lock_guard<std::mutex> lock(_mutex);
    _decoded.push_back(texture);
    return true;
}

Texture2D* TextureDecodeQueue::frontDecoded() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _decoded.empty() ? nullptr : _decoded.front();
}

void TextureDecodeQueue::popDecoded() {
    Texture2D* texture = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_decoded.empty()) return;
        texture = _decoded.front();
        _decoded.pop_front();
    }
    _held.erase(std::find(_held.begin(), _held.end(), texture));
    texture->release();
}

std::size_t TextureDecodeQueue::pendingCount() const {
    return _held.size();
}

void TextureDecodeQueue::waitUntilDecoded() {
    startQueued();
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_workers.empty()) {
            _idle.wait(lock, [this] { return _waiting.empty() && _decoding == 0; });
            return;
        }
    }
    // No workers (none wanted, stopped or refused): decode what waits here.
    while (decodeNextHere()) {
    }
}

} // namespace engine
