#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Texture2D;

// Decodes deferred textures' pixels on worker threads, ahead of their first draw, so that the
// frame that first draws them does not wait for the decode. The pixels are those of the lazy
// decode (the same Texture2D::getPixels runs, only earlier and elsewhere); a texture drawn before
// its turn is decoded by whoever asks first, and the other waits for it.
//
// Decoded textures are then handed back, as they finish, for the render backend to prepare
// (upload) ahead of their first draw: the director takes them at the end of each frame.
//
// Main loop only, except for the workers, which touch nothing but Texture2D::getPixels.
class TextureDecodeQueue {
public:
    static TextureDecodeQueue* getInstance();
    // The instance when one was made, else null (nothing was ever queued).
    static TextureDecodeQueue* existingInstance();
    // Stops the workers (the decode under way finishes), drops what is still queued.
    static void destroyInstance();

    // Queues the decode of a texture (retained until handed back). A texture already queued is
    // not queued twice; one already decoded goes straight to the decoded list. Decoding starts with
    // startQueued, which the director calls once the frame is drawn: the frame that asked keeps
    // the machine to itself.
    void enqueue(Texture2D* texture);
    // Hands what was queued since the last call to the workers (or to decodeNextHere).
    void startQueued();

    // The oldest decoded texture not yet handed back, or null. Valid until popDecoded.
    Texture2D* frontDecoded();
    // Hands the front decoded texture back (releasing it).
    void popDecoded();

    // Textures queued and not yet handed back (decoding, waiting, or decoded).
    std::size_t pendingCount() const;
    // Blocks until every queued texture is decoded (tests, benchmarks).
    void waitUntilDecoded();

    // Worker threads to use from now on; with 0 the waiting textures are decoded on the main loop,
    // one at a time between frames (decodeNextHere), which still moves the work ahead of the first
    // draw (a browser build has no threads). The default is the hardware threads less one, 1 to 3;
    // threads start with the first enqueue, and a machine that refuses them gets 0.
    void setWorkerCount(unsigned count);
    unsigned getWorkerCount() const { return _workerCount; }
    // Without workers: decodes the oldest waiting texture here. False when none waits.
    bool decodeNextHere();

    ~TextureDecodeQueue();

private:
    TextureDecodeQueue();
    void startWorkers();
    void stopWorkers();
    void work();

    unsigned _workerCount;
    std::vector<std::thread> _workers;

    // Shared with the workers, under _mutex.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Texture2D*> _waiting;
    std::size_t _decoding = 0;
    bool _stopping = false;
    // Decoded, as they finished; the main loop hands them back.
    std::deque<Texture2D*> _decoded;
    // Everything queued and not handed back, so nothing is queued twice (main loop only).
    std::vector<Texture2D*> _held;
    // Queued during the current frame, to start after it (main loop only).
    std::vector<Texture2D*> _incoming;
};

} // namespace engine
