#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "support/TempDir.h"

namespace engine {
class Scene;
} // namespace engine

namespace testing_support {

// A rectangle of the node's own coordinates in world coordinates (the box around its corners);
// without a rectangle, the node's content.
engine::Rect worldBox(engine::Node* node, const engine::Rect& local);
engine::Rect worldBox(engine::Node* node);

// A headless engine for tests: the director with the null render backend, the design
// resolution and a window of half its size (so view pixels and design points differ), the
// writable directory in a fresh temporary folder and the asset folder of the source tree.
// Touches are given in design points and go through the director's queue and the real
// touch dispatcher. Destruction tears the director down again.
//
// Later boot steps (audio, host services, the game's start) are added with addBootStep before
// boot(), or by overriding onBoot in a subclass.
class Harness {
public:
    using BootStep = std::function<void(Harness&)>;

    // Boots at once unless deferBoot is true (then add steps and call boot()).
    explicit Harness(bool deferBoot = false);
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Steps added to every boot, run in order after the engine is up.
    void addBootStep(BootStep step) { _bootSteps.push_back(std::move(step)); }
    // Resets and brings up the engine, then runs onBoot and the boot steps.
    void boot();
    bool isBooted() const { return _booted; }

    // Runs whole frames through the director's one-frame function.
    void step(int frames = 1);
    // Frames that make up the given seconds at the frame interval (rounded to nearest).
    void stepSeconds(double seconds);

    // Each queues the touch and runs one frame, so it is dispatched as on a device.
    void touchDown(const engine::Point& design, int id = 0);
    void touchMove(const engine::Point& design, int id = 0);
    void touchUp(const engine::Point& design, int id = 0);
    void touchCancel(const engine::Point& design, int id = 0);
    // Down and up at the same point (two frames).
    void tap(const engine::Point& design, int id = 0);
    // Taps the world-space centre of the node's bounding box.
    void tapNode(engine::Node* node, int id = 0);
    // World-space centre of a node's bounding box.
    static engine::Point worldCenterOf(engine::Node* node);
    void keyBack();
    void keyMenu();

    // Runs (or replaces) the scene and steps one frame so it is on stage.
    void runScene(engine::Scene* scene);
    engine::Scene* runningScene() const;

    // Depth-first search from root (root included); null root means the running scene.
    engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;
    template <class T> std::vector<T*> findAll(engine::Node* root = nullptr) const {
        std::vector<T*> found;
        walk(root, [&found](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
        });
        return found;
    }
    template <class T> T* findFirst(engine::Node* root = nullptr) const {
        auto all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }

    const TempDir& tempDir() const { return _tempDir; }
    // The writable directory handed to the engine (inside tempDir()).
    const std::string& savePath() const { return _savePath; }

protected:
    // Hook for subclasses, run after the engine is up and before the boot steps.
    virtual void onBoot() {}

private:
    void walk(engine::Node* root, const std::function<void(engine::Node*)>& visit) const;

    TempDir _tempDir;
    std::string _savePath;
    std::vector<BootStep> _bootSteps;
    bool _booted = false;
};

} // namespace testing_support
