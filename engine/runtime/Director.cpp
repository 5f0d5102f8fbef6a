/*
 * Drives the game one frame per mainLoop call: queued input goes to the touch and key dispatchers,
 * the scheduler advances by a fixed step, a waiting scene takes over, the scene is drawn, and
 * decoded textures are uploaded within a byte budget. Only the input queue is guarded by a mutex;
 * the rest belongs to the thread that runs mainLoop. The director holds a reference on the running
 * scene, the waiting scene, the notification node and each active touch, and reset drops them all.
 */
#include "engine/runtime/Director.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/media/TextureDecodeQueue.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/ApplicationDelegate.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes may still be released during process exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()),
      _touchDispatcher(new TouchDispatcher()), _keypadDispatcher(new KeypadDispatcher()),
      _renderer(new Renderer()), _nullBackend(new NullBackend()) {
    _scheduler->setActionManager(_actionManager.get());
    _renderer->setDesignSize(_designSize);
    // The null backend stands in until a real one is set, and setRenderBackend(nullptr) returns to
    // it.
    _renderer->setBackend(_nullBackend.get());
}

Director::~Director() = default;

void Director::setDesignResolutionSize(float width, float height) {
    // Sizes that are not positive are ignored, which keeps getViewScale from dividing by zero.
    if (width > 0.f && height > 0.f) _designSize = Size(width, height);
    // The backend applies the show-all view transform, so it needs the design size too.
    _renderer->setDesignSize(_designSize);
}

void Director::setFrameSize(int width, int height) {
    if (width > 0 && height > 0) _frameSize = Size(static_cast<float>(width), static_cast<float>(height));
}

float Director::getViewScale() const {
    // The smaller ratio makes the whole design fit. A 621 x 1344 frame with a 1242 x 2208 design
    // gives 0.5 and about 0.61, so 0.5; getViewOffset then centres it with 0 across and (1344 -
    // 1104) / 2 = 120 pixels above and below.
    return std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
}

Point Director::getViewOffset() const {
    float scale = getViewScale();
    return Point((_frameSize.width - _designSize.width * scale) * 0.5f,
                 (_frameSize.height - _designSize.height * scale) * 0.5f);
}

// View pixels count y down from the top, design points up from the bottom. With scale 0.5 and
// offset (0, 120) in a frame 1344 high, (100, 200) becomes x 200 and y (1344 - 200 - 120) / 0.5 =
// 2048; convertToUI undoes it. A touch on the bars lands outside the design: y is -240 at the
// bottom edge.
Point Director::convertToGL(const Point& viewPixels) const {
    float scale = getViewScale();
    Point offset = getViewOffset();
    return Point((viewPixels.x - offset.x) / scale, (_frameSize.height - viewPixels.y - offset.y) / scale);
}

Point Director::convertToUI(const Point& design) const {
    float scale = getViewScale();
    Point offset = getViewOffset();
    return Point(design.x * scale + offset.x, _frameSize.height - (design.y * scale + offset.y));
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || _nextScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
}

// Only noted here: mainLoop swaps after the scheduler update, so a scene replaced from its own
// timer is not torn down under the running code. A second call before the swap takes the place of
// the first.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    assignRetained(_nextScene, scene);
}

// The waiting reference becomes the running one, so the swap needs no retain. _nextScene is
// cleared first, so a replaceScene made while scenes exit or enter waits for the next frame.
void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    if (next == _runningScene) {
        // Replacing a scene by itself keeps it as it is.
        if (next) next->release();
        return;
    }
    leaveRunningScene();
    _runningScene = next;
    if (_runningScene) _runningScene->onEnter();
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    // Retained and stored before the old node exits, so code run by its onExit already sees the
    // new one.
    if (node) node->retain();
    Node* old = _notificationNode;
    _notificationNode = node;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->release();
    }
    // Kept on stage so its timers and actions run.
    if (node && !node->isRunning()) node->onEnter();
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) _animationInterval = seconds;
}

void Director::startAnimation() {
    _animating = true;
}

void Director::stopAnimation() {
    _animating = false;
}

void Director::setRenderBackend(RenderBackend* backend) {
    _renderer->setBackend(backend ? backend : _nullBackend.get());
}

RenderBackend* Director::getRenderBackend() const {
    return _renderer->getBackend();
}

void Director::queueInput(InputRecord::Kind kind, int id, const Point& view) {
    std::lock_guard<std::mutex> lock(_inputMutex);
    _inputQueue.push_back(InputRecord{kind, id, view});
}

void Director::queueTouchBegan(int id, const Point& viewPixels) {
    queueInput(InputRecord::Kind::TouchBegan, id, viewPixels);
}
void Director::queueTouchMoved(int id, const Point& viewPixels) {
    queueInput(InputRecord::Kind::TouchMoved, id, viewPixels);
}
void Director::queueTouchEnded(int id, const Point& viewPixels) {
    queueInput(InputRecord::Kind::TouchEnded, id, viewPixels);
}
void Director::queueTouchCancelled(int id, const Point& viewPixels) {
    queueInput(InputRecord::Kind::TouchCancelled, id, viewPixels);
}
void Director::queueKeyBack() {
    queueInput(InputRecord::Kind::KeyBack, 0, Point());
}
void Director::queueKeyMenu() {
    queueInput(InputRecord::Kind::KeyMenu, 0, Point());
}

void Director::dispatchQueuedInput() {
    std::vector<InputRecord> inputs;
    {
        std::lock_guard<std::mutex> lock(_inputMutex);
        // Taken out under the lock and handed out without it: a handler may queue more input
        // without a deadlock, and that waits for the next call.
        inputs.swap(_inputQueue);
    }
    for (const InputRecord& input : inputs)
        dispatchInput(input);
}

void Director::dispatchInput(const InputRecord& input) {
    if (_inputObserver) _inputObserver(input);
    using Kind = InputRecord::Kind;
    switch (input.kind) {
    case Kind::KeyBack:
        _keypadDispatcher->dispatchKey(KeypadDispatcher::Key::Back);
        return;
    case Kind::KeyMenu:
        _keypadDispatcher->dispatchKey(KeypadDispatcher::Key::Menu);
        return;
    case Kind::TouchBegan: {
        // A finger that went down again without an up: its old touch is cancelled first.
        auto old = _activeTouches.find(input.id);
        if (old != _activeTouches.end()) {
            Touch* stale = old->second;
            _activeTouches.erase(old);
            _touchDispatcher->touchCancelled(stale, nullptr);
            stale->release();
        }
        // The reference from new belongs to _activeTouches until an up, a cancel, a repeated down
        // or reset releases it.
        auto* touch = new Touch();
        touch->setTouchInfo(input.id, input.view, convertToGL(input.view));
        _activeTouches[input.id] = touch;
        _touchDispatcher->touchBegan(touch, nullptr);
        return;
    }
    case Kind::TouchMoved: {
        auto found = _activeTouches.find(input.id);
        if (found == _activeTouches.end()) return; // a move without a down is dropped
        found->second->moveTo(input.view, convertToGL(input.view));
        _touchDispatcher->touchMoved(found->second, nullptr);
        return;
    }
    case Kind::TouchEnded:
    case Kind::TouchCancelled: {
        auto found = _activeTouches.find(input.id);
        if (found == _activeTouches.end()) return;
        Touch* touch = found->second;
        // Unfiled before the handlers run, so a reset from one of them does not release this touch
        // a second time.
        _activeTouches.erase(found);
        if (touch->getLocationInView() != input.view) touch->moveTo(input.view, convertToGL(input.view));
        if (input.kind == Kind::TouchEnded) {
            _touchDispatcher->touchEnded(touch, nullptr);
        } else {
            _touchDispatcher->touchCancelled(touch, nullptr);
        }
        touch->release();
        return;
    }
    case Kind::Background:
    case Kind::Foreground:
        return; // told as they are entered, never queued
    }
}

void Director::drawScene() {
    _renderer->beginFrame();
    const AffineTransform identity = AffineTransform::identity();
    if (_runningScene) _runningScene->visit(_renderer.get(), identity);
    if (_notificationNode) _notificationNode->visit(_renderer.get(), identity);
    _renderer->endFrame();
}

namespace {
// Pixel bytes a frame may upload ahead, in bands of a megabyte (each a millisecond or so on a
// software GL): a popup's sheet in four frames, the logo's pictures in the half second it shows.
constexpr std::size_t kPrepareBand = 1u << 20;
constexpr std::size_t kPrepareBytesPerFrame = 4u << 20;
} // namespace

void Director::prepareTexturesAhead() {
    TextureDecodeQueue* queue = TextureDecodeQueue::existingInstance();
    if (!queue) return;
    // What the frame asked for starts now that it is drawn.
    queue->startQueued();
    // Without decoding threads, one waiting texture a frame is decoded here, still ahead of its
    // first draw.
    queue->decodeNextHere();
    RenderBackend* backend = _renderer->getBackend();
    std::size_t left = kPrepareBytesPerFrame;
    // Each pass pops a texture, spends some of the budget or returns, so the loop ends. If a 2.5
    // MB texture takes two full bands and half of a third, 1.5 MB is left; the next in line gets
    // one full band, then the last 0.5 MB, and goes on next frame if it needs more.
    while (Texture2D* texture = queue->frontDecoded()) {
        const std::size_t band = std::min(left, kPrepareBand);
        std::size_t budget = band;
        const bool ready = !backend || backend->prepareTexture(texture, budget);
        const std::size_t spent = band - budget;
        left -= spent;
        if (ready) {
            queue->popDecoded();
        } else if (spent == 0) {
            return; // the backend took nothing this time
        }
        if (left == 0) return;
    }
}

void Director::mainLoop() {
    dispatchQueuedInput();
    if (_animating) {
        Texture2D::advanceFrameClock();
        // The set interval, not measured time: 1/60 gives about 0.0167 seconds however long the
        // frame took.
        _scheduler->update(static_cast<float>(_animationInterval));
        // Between update and draw, so the new scene is drawn in this same frame.
        if (_nextScene) setNextScene();
        drawScene();
        prepareTexturesAhead();
        // What no screen drew for a while lets its copies go (it comes back from its file).
        TextureCache::getInstance()->releaseIdleTextures();
        ++_totalFrames;
    }
    // Last, so that autoreleased objects made during the frame can live until its end.
    AutoreleasePool::getInstance()->clear();
}

// Only calls the start callback; frames come from separate mainLoop calls.
bool Director::run() {
    return _appDelegate ? _appDelegate->applicationDidFinishLaunching() : false;
}

void Director::enterBackground() {
    if (_inputObserver) _inputObserver(InputRecord{InputRecord::Kind::Background, 0, Point()});
    if (_appDelegate) _appDelegate->applicationDidEnterBackground();
}

void Director::enterForeground() {
    if (_inputObserver) _inputObserver(InputRecord{InputRecord::Kind::Foreground, 0, Point()});
    if (_appDelegate) _appDelegate->applicationWillEnterForeground();
}

int Director::addForegroundObserver(std::function<void()> observer) {
    // reset clears the observers but not this counter, so an old id does not come to name a new
    // observer.
    const int id = _nextObserverId++;
    _foregroundObservers[id] = std::move(observer);
    return id;
}

void Director::postComeToForeground() {
    // A copy: an observer may add observers.
    std::map<int, std::function<void()>> observers = _foregroundObservers;
    // The map is sorted by id, so observers run in the order they were added. Empty ones are
    // skipped, since calling an empty std::function throws.
    for (auto& entry : observers)
        if (entry.second) entry.second();
}

void Director::leaveRunningScene() {
    if (!_runningScene) return;
    // Cleared first, so whatever the old scene does on its way out sees no running scene.
    Scene* old = _runningScene;
    _runningScene = nullptr;
    old->onExit();
    old->cleanup();
    old->release();
}

void Director::reset() {
    {
        std::lock_guard<std::mutex> lock(_inputMutex);
        _inputQueue.clear();
    }
    // Dropped without telling the touch delegates.
    for (auto& entry : _activeTouches)
        entry.second->release();
    _activeTouches.clear();
    if (_nextScene) {
        Scene* next = _nextScene;
        _nextScene = nullptr;
        next->release();
    }
    leaveRunningScene();
    // setNotificationNode only exits and releases the old node, so its cleanup is called here
    // first.
    if (_notificationNode) _notificationNode->cleanup();
    setNotificationNode(nullptr);
    AutoreleasePool::getInstance()->clear();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _touchDispatcher->removeAllDelegates();
    _keypadDispatcher->removeAllDelegates();
    _designSize = Size(1242.f, 2208.f);
    _contentScaleFactor = 1.f;
    _renderer->setDesignSize(_designSize);
    // Leaves the renderer without a pointer to the caller's backend, which may go away after this.
    _renderer->setBackend(_nullBackend.get());
    _frameSize = Size(1242.f, 2208.f);
    _animationInterval = 1.0 / 60.0;
    _animating = true;
    _totalFrames = 0;
    _appDelegate = nullptr;
    _foregroundObservers.clear();
    _inputObserver = nullptr;
}

} // namespace engine
