#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class ApplicationDelegate;
class KeypadDispatcher;
class Node;
class NullBackend;
class RenderBackend;
class Renderer;
class Scene;
class Scheduler;
class Touch;
class TouchDispatcher;

// The one director: scenes, the view (design resolution, show-all), the frame and its order.
//
// One frame (mainLoop): queued touches and keys are dispatched; the scheduler runs with
// dt = the frame interval (updates, actions, timers); a pending scene replacement takes effect;
// the running scene is visited, then the notification node; textures decoded ahead
// (TextureDecodeQueue) go to the backend to prepare, four megabytes a frame in bands of one;
// textures no screen
// drew for a while let their copies go (TextureCache::releaseIdleTextures); the autorelease pool
// is drained; the host presents the frame. While animation is stopped only input and the pool are
// handled.
class Director {
public:
    static Director* getInstance();

    // Design resolution in points; the whole design area is shown, letter-boxed, scaled
    // uniformly by min(frameW / designW, frameH / designH).
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return _designSize; }
    // The design size (what the game lays out against).
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Point getVisibleOrigin() const { return Point(); }
    // Window size in pixels.
    void setFrameSize(int width, int height);
    Size getFrameSize() const { return _frameSize; }
    // Pixels per design point, and the pixel offset of the design area's lower-left corner
    // from the window's lower-left corner.
    float getViewScale() const;
    Point getViewOffset() const;
    // Texture pixels per design point of the asset set in use (AssetSet.h): 1 for the set made at
    // the design resolution.
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float pixelsPerPoint) {
        _contentScaleFactor = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
    }
    // Window pixels (y down from the top-left) to design points (y up), and back.
    Point convertToGL(const Point& viewPixels) const;
    Point convertToUI(const Point& design) const;

    // Starts with a scene when none runs (at once: it enters the stage now); otherwise the same
    // as replaceScene. The scene is retained.
    void runWithScene(Scene* scene);
    // Swaps scenes at the next frame, before drawing: the old one exits and is cleaned up.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    // A node drawn after the scene on every frame, independent of scene changes; retained and
    // kept on stage.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    // Seconds per frame; dt handed to the scheduler.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return _animating; }

    // One frame.
    void mainLoop();
    std::uint64_t getTotalFrames() const { return _totalFrames; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return _touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return _keypadDispatcher.get(); }
    Renderer* getRenderer() const { return _renderer.get(); }
    // Where frames are drawn (not owned); null selects the built-in null backend.
    void setRenderBackend(RenderBackend* backend);
    RenderBackend* getRenderBackend() const;

    // Input, queued for the start of the next frame. Locations are window pixels (y down).
    // Safe from any thread.
    void queueTouchBegan(int id, const Point& viewPixels);
    void queueTouchMoved(int id, const Point& viewPixels);
    void queueTouchEnded(int id, const Point& viewPixels);
    void queueTouchCancelled(int id, const Point& viewPixels);
    void queueKeyBack();
    void queueKeyMenu();
    // Dispatches what is queued now (mainLoop does it first in every frame).
    void dispatchQueuedInput();
    // Touches currently down (tests).
    std::size_t getActiveTouchCount() const { return _activeTouches.size(); }

    // What reaches the game from outside, told as it is handed over: a queued touch or key just
    // before it is dispatched, background and foreground as they are entered. A host that records
    // a session listens here. Main loop thread.
    struct InputRecord {
        enum class Kind {
            TouchBegan,
            TouchMoved,
            TouchEnded,
            TouchCancelled,
            KeyBack,
            KeyMenu,
            Background,
            Foreground
        };
        Kind kind;
        int id = 0; // touches only
        Point view; // touches only: window pixels, y down
    };
    using InputObserver = std::function<void(const InputRecord&)>;
    // Replaces the observer; an empty one tells nobody.
    void setInputObserver(InputObserver observer) { _inputObserver = std::move(observer); }

    // The application's callbacks (not owned).
    void setApplicationDelegate(ApplicationDelegate* delegate) { _appDelegate = delegate; }
    ApplicationDelegate* getApplicationDelegate() const { return _appDelegate; }
    // Calls the launch callback; answers its result (false without a delegate).
    bool run();
    void enterBackground();
    void enterForeground();

    // The engine's come-to-foreground notification, posted when the graphics surface was
    // recreated while the application lived (not the application's foreground callback).
    // Observers run in the order added, on the thread that posts. Ids start at 1.
    int addForegroundObserver(std::function<void()> observer);
    void postComeToForeground();

    // Tears everything down to the freshly constructed state (tests).
    void reset();

private:
    Director();
    ~Director();
    // Queued touches and keys are records of the kinds a host can queue (not background or foreground).
    void queueInput(InputRecord::Kind kind, int id, const Point& view);
    void dispatchInput(const InputRecord& input);
    void setNextScene();
    // Takes the running scene off the stage (exit, clean-up) and lets it go.
    void leaveRunningScene();
    void drawScene();
    // Hands textures decoded ahead to the backend to prepare (upload) before their first draw.
    void prepareTexturesAhead();

    Size _designSize{1242.f, 2208.f};
    Size _frameSize{1242.f, 2208.f};
    float _contentScaleFactor = 1.f;
    double _animationInterval = 1.0 / 60.0;
    bool _animating = true;
    std::uint64_t _totalFrames = 0;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Node* _notificationNode = nullptr;
    ApplicationDelegate* _appDelegate = nullptr;

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeypadDispatcher> _keypadDispatcher;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<NullBackend> _nullBackend;

    std::mutex _inputMutex;
    std::vector<InputRecord> _inputQueue;
    std::map<int, Touch*> _activeTouches; // retained
    std::map<int, std::function<void()>> _foregroundObservers;
    InputObserver _inputObserver;
    int _nextObserverId = 1;
};

} // namespace engine
