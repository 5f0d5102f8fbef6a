/*
 * Drives the engine's shared singletons for a test. Booting resets the director, sets its sizes
 * and folders and then runs the hook and the added steps; an input call queues one event and runs
 * a frame to deliver it; the destructor empties the caches for the next case. Nearly all the state
 * lives in the singletons and not in the harness, so two harnesses alive at once would reset each
 * other's director. Searches share one depth-first walk over the node tree.
 */
#include "support/Harness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/media/Animation.h"
#include "engine/media/BMFont.h"
#include "engine/media/FontCache.h"
#include "engine/media/ParticleFileCache.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace testing_support {

// All four corners are converted because a rotated node can have any of them at an extreme. A 2 by
// 2 square at the origin, turned by 45 degrees, has corners at x of about -1.41, 0, 0 and 1.41, so
// its box is about 2.83 wide.
engine::Rect worldBox(engine::Node* node, const engine::Rect& local) {
    const engine::Point corners[4] = {
        node->convertToWorldSpace(engine::Point(local.getMinX(), local.getMinY())),
        node->convertToWorldSpace(engine::Point(local.getMaxX(), local.getMinY())),
        node->convertToWorldSpace(engine::Point(local.getMinX(), local.getMaxY())),
        node->convertToWorldSpace(engine::Point(local.getMaxX(), local.getMaxY())),
    };
    // Starting from a real corner, not from zero, keeps the origin out of a box that lies away
    // from it.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const engine::Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

engine::Rect worldBox(engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return worldBox(node, engine::Rect(0, 0, s.width, s.height));
}

namespace {
// Tied to the 1242 by 2208 design resolution in boot(): 621 * 2 = 1242 and 1104 * 2 = 2208.
constexpr int kFrameWidth = 621;
constexpr int kFrameHeight = 1104;
} // namespace

// A boot() from here reaches this class's own empty onBoot(), since a subclass is not yet
// constructed. A subclass that overrides the hook has to pass true and call boot() from its own
// constructor.
Harness::Harness(bool deferBoot) {
    _savePath = _tempDir.file("save");
    if (!deferBoot) boot();
}

// The director's reset and the pool's drain come first, so objects waiting for release go while
// the caches still exist. The temporary folder is a member and is removed only after this body has
// run.
Harness::~Harness() {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance()->clear();
    // Decoders ahead (the logo asks for them) stop with the game they decoded for.
    engine::TextureDecodeQueue::destroyInstance();
    // What a case loaded (a damaged file among it), played or was told once stays with it: the next
    // case of the same program reads, hears and reports afresh.
    engine::SkeletonDataCache::getInstance()->removeAll();
    engine::AnimationCache::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::ParticleFileCache::destroyInstance();
    engine::FontCache::destroyInstance();
    engine::purgeBMFontCache();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::AudioEngine::destroyInstance();
    engine::log::resetOnce();
}

// Can be called again: the director is reset each time, and the boot steps are kept and run once
// more.
void Harness::boot() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setDesignResolutionSize(1242.f, 2208.f);
    director->setFrameSize(kFrameWidth, kFrameHeight);
    director->setAnimationInterval(1.0 / 60.0);
    std::error_code ec;
    // An existing folder is no error, and a failure goes into ec instead of being thrown.
    std::filesystem::create_directories(_savePath, ec);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(_savePath);
    files->setSearchPaths({SWINGSHOT_ASSETS_DIR});
    // Comes after both paths are set, so entries cached under the earlier paths cannot answer for
    // the new ones.
    files->purgeCachedEntries();
    // Set ahead of the hook and the steps, which therefore already see isBooted() as true.
    _booted = true;
    onBoot();
    for (BootStep& bootStep : _bootSteps)
        bootStep(*this);
}

void Harness::step(int frames) {
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i)
        director->mainLoop();
}

void Harness::stepSeconds(double seconds) {
    double interval = engine::Director::getInstance()->getAnimationInterval();
    // At 1/60 second a frame, 0.1 seconds gives 6 frames, while 0.005 seconds is 0.3 of a frame
    // and runs none.
    step(static_cast<int>(std::lround(seconds / interval)));
}

void Harness::touchDown(const engine::Point& design, int id) {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchBegan(id, director->convertToUI(design));
    step();
}

void Harness::touchMove(const engine::Point& design, int id) {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchMoved(id, director->convertToUI(design));
    step();
}

void Harness::touchUp(const engine::Point& design, int id) {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchEnded(id, director->convertToUI(design));
    step();
}

void Harness::touchCancel(const engine::Point& design, int id) {
    engine::Director* director = engine::Director::getInstance();
    director->queueTouchCancelled(id, director->convertToUI(design));
    step();
}

void Harness::tap(const engine::Point& design, int id) {
    touchDown(design, id);
    touchUp(design, id);
}

// The bounding box is in the parent's coordinates, so the parent converts its centre; without a
// parent the centre is taken as it is. A null node gives a default point, and tapNode() does not
// check for null itself.
engine::Point Harness::worldCenterOf(engine::Node* node) {
    if (!node) return engine::Point();
    engine::Rect box = node->getBoundingBox();
    engine::Point centre = box.getCenter();
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(centre) : centre;
}

void Harness::tapNode(engine::Node* node, int id) {
    tap(worldCenterOf(node), id);
}

void Harness::keyBack() {
    engine::Director::getInstance()->queueKeyBack();
    step();
}

void Harness::keyMenu() {
    engine::Director::getInstance()->queueKeyMenu();
    step();
}

void Harness::runScene(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    step();
}

engine::Scene* Harness::runningScene() const {
    return engine::Director::getInstance()->getRunningScene();
}

void Harness::walk(engine::Node* root, const std::function<void(engine::Node*)>& visit) const {
    if (!root) root = runningScene();
    if (!root) return;
    visit(root);
    // A copy: a visitor may change the tree.
    std::vector<engine::Node*> children(root->getChildren().begin(), root->getChildren().end());
    for (engine::Node* child : children)
        walk(child, visit);
}

engine::Node* Harness::findByTag(int tag, engine::Node* root) const {
    engine::Node* found = nullptr;
    // The walk cannot be stopped early, so the test of found keeps the first match in tree order
    // from being replaced by later ones.
    walk(root, [&found, tag](engine::Node* n) {
        if (!found && n->getTag() == tag) found = n;
    });
    return found;
}

} // namespace testing_support
