/*
 * Drives the director one frame at a time through a harness and checks what it calls, and in which
 * order. Scenes, keypad delegates and application delegates append a line to one shared log, which
 * each such test compares with the exact sequence it expects. The fixture empties the log before
 * each test, and a test empties it again just before the step it cares about, so that set-up calls
 * don't count. The view test needs no log: it converts points between window pixels and design
 * points and back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/ApplicationDelegate.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

std::vector<std::string> gLog;

// The enter, exit and cleanup overrides log before they call the base class, so a scene's own line
// comes ahead of anything the base call sets off in its children.
class LoggedScene : public Scene {
public:
    // The scene comes back autoreleased: unless the director or a parent takes hold of it, it is
    // destroyed when the pool is emptied at the end of a frame. A counter passed as deaths must
    // outlive the scene, or be set to null first, because the destructor writes through it.
    static LoggedScene* create(const std::string& name, int* deaths = nullptr) {
        auto* s = new LoggedScene();
        s->init();
        s->name = name;
        s->deaths = deaths;
        s->autorelease();
        return s;
    }
    ~LoggedScene() override {
        if (deaths) ++*deaths;
    }
    void onEnter() override {
        gLog.push_back(name + ".enter");
        Scene::onEnter();
    }
    void onExit() override {
        gLog.push_back(name + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        gLog.push_back(name + ".cleanup");
        Scene::cleanup();
    }
    void draw(Renderer*, const AffineTransform&) override { gLog.push_back(name + ".draw"); }
    void update(float) override { gLog.push_back(name + ".update"); }
    std::string name;
    int* deaths = nullptr;
};

struct DirectorFixture : ::testing::Test {
    // Drops whatever the previous test left in the log, including lines its scenes wrote while
    // they were torn down.
    void SetUp() override { gLog.clear(); }
    Director* director() { return Director::getInstance(); }
    // As a member it outlives the test body, so scenes still on stage are destroyed after the
    // locals of the test have gone.
    Harness harness;
};

TEST(DirectorView, ShowAllMapsWindowPixelsToDesignPoints) {
    Harness harness;
    struct Case {
        int w, h;
        Point pixel, design;
    };
    // The scale is the smaller of w / 1242 and h / 2208, and the picture is centred. For 1242 x
    // 1104 that is min(1, 0.5) = 0.5, so the picture is 621 wide with bars of (1242 - 621) / 2 =
    // 310.5. For 621 x 2208 it is 1104 high with bars of 552, so its lower edge lies at pixel
    // 1656. Pixel y runs down from the top and design y runs up from the bottom.
    const Case cases[] = {
        {621, 1104, {0, 1104}, {0, 0}},        // half size, no bars
        {621, 1104, {621, 0}, {1242, 2208}},   // top right corner
        {1242, 1104, {310.5f, 1104}, {0, 0}},  // wide window: bars left and right
        {1242, 1104, {621, 552}, {621, 1104}}, // centre
        {621, 2208, {0, 1656}, {0, 0}},        // tall window: bars above and below
        {2484, 4416, {2484, 0}, {1242, 2208}}, // double size
    };
    Director* d = Director::getInstance();
    for (const Case& c : cases) {
        d->setFrameSize(c.w, c.h);
        Point gl = d->convertToGL(c.pixel);
        EXPECT_NEAR(gl.x, c.design.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(gl.y, c.design.y, 1e-3f) << c.w << "x" << c.h;
        Point back = d->convertToUI(c.design);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
    }
    // The design size stays the same after every change of the window's size.
    EXPECT_EQ(d->getWinSize(), Size(1242, 2208));
}

TEST_F(DirectorFixture, ReplaceSceneSwapsAtTheNextFrameBeforeDrawing) {
    int deaths = 0;
    LoggedScene* a = LoggedScene::create("a", &deaths);
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    a->scheduleUpdate();
    harness.step();
    LoggedScene* b = LoggedScene::create("b", &deaths);
    b->scheduleUpdate();
    director()->replaceScene(b);
    // Replacing only notes the next scene; the old one stays the running scene until a frame is
    // stepped.
    EXPECT_EQ(director()->getRunningScene(), a);
    gLog.clear();
    harness.step();
    // The old scene still updates in this frame; then the swap; then the new one is drawn.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.update", "a.exit", "a.cleanup", "b.enter", "b.draw"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    // The first step emptied the pool, so the director held the last reference to a, and the swap
    // destroys it within this step. The log has no b.update because the updates of this frame were
    // over before b entered.
    EXPECT_EQ(deaths, 1);
    // b is torn down with the fixture, after this frame's counter is gone.
    b->deaths = nullptr;
}

TEST_F(DirectorFixture, NotificationNodeIsDrawnAfterTheSceneAndStaysOnStage) {
    director()->runWithScene(LoggedScene::create("scene"));
    LoggedScene* note = LoggedScene::create("note");
    director()->setNotificationNode(note);
    // The node counts as running as soon as it is set, without a frame and without a parent.
    EXPECT_TRUE(note->isRunning());
    gLog.clear();
    harness.step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"scene.draw", "note.draw"}));
    director()->replaceScene(LoggedScene::create("next"));
    gLog.clear();
    harness.step();
    // Only the last line is compared, because the swap also logs the exit, cleanup and enter of
    // the two scenes.
    EXPECT_EQ(gLog.back(), "note.draw");
}

TEST_F(DirectorFixture, StoppedAnimationSkipsUpdatesAndDrawingButNotInput) {
    LoggedScene* s = LoggedScene::create("s");
    director()->runWithScene(s);
    s->scheduleUpdate();
    struct Keys : KeypadDelegate {
        void keyBackClicked() override { gLog.push_back("back"); }
        void keyMenuClicked() override { gLog.push_back("menu"); }
    } keys;
    director()->getKeypadDispatcher()->addDelegate(&keys);
    director()->stopAnimation();
    gLog.clear();
    harness.keyBack();
    harness.step(3);
    EXPECT_EQ(gLog, (std::vector<std::string>{"back"}));
    // Steps taken while the animation is stopped don't count as frames.
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    director()->startAnimation();
    gLog.clear();
    harness.keyMenu();
    // No step follows keyMenu, yet an update and a draw are logged: the harness call runs a frame
    // itself, and the key is delivered before that frame's update.
    EXPECT_EQ(gLog, (std::vector<std::string>{"menu", "s.update", "s.draw"}));
    // The delegate is a local of this test, so it has to leave the dispatcher before it goes out
    // of scope.
    director()->getKeypadDispatcher()->removeDelegate(&keys);
}

TEST_F(DirectorFixture, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    int deaths = 0;
    LoggedScene* root = LoggedScene::create("root");
    director()->runWithScene(root);
    LoggedScene* loose = LoggedScene::create("loose", &deaths);
    LoggedScene* kept = LoggedScene::create("kept", &deaths);
    LoggedScene* passing = LoggedScene::create("passing", &deaths);
    root->addChild(kept);
    root->addChild(passing);
    passing->removeFromParent();
    // By now root holds kept, while loose and passing are held by the pool alone.
    EXPECT_EQ(deaths, 0); // still in the pool
    (void)loose;
    harness.step();
    // Emptying the pool destroys loose and passing; kept loses the pool's reference and lives on
    // with the one from root.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    harness.step(5);
    EXPECT_EQ(deaths, 2);
    kept->removeFromParent();
    // With the pool long empty, root's reference was the last, so the removal destroys kept at
    // once and not at the end of a frame.
    EXPECT_EQ(deaths, 3);
}

TEST_F(DirectorFixture, LifeCycleReachesTheApplicationDelegate) {
    struct App : ApplicationDelegate {
        bool applicationDidFinishLaunching() override {
            gLog.push_back("launch");
            return true;
        }
        void applicationDidEnterBackground() override { gLog.push_back("background"); }
        void applicationWillEnterForeground() override { gLog.push_back("foreground"); }
    } app;
    // With no delegate set there is nothing to launch, and run reports failure.
    EXPECT_FALSE(director()->run());
    director()->setApplicationDelegate(&app);
    EXPECT_TRUE(director()->run());
    director()->enterBackground();
    director()->enterForeground();
    EXPECT_EQ(gLog, (std::vector<std::string>{"launch", "background", "foreground"}));
}

TEST_F(DirectorFixture, InputObserverIsToldWhatReachesTheGameAsItIsHandedOver) {
    struct App : ApplicationDelegate {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { gLog.push_back("background"); }
        void applicationWillEnterForeground() override { gLog.push_back("foreground"); }
    } app;
    director()->setApplicationDelegate(&app);
    director()->setInputObserver([](const Director::InputRecord& r) {
        using Kind = Director::InputRecord::Kind;
        // Indexed by the numeric value of the kind, so the order must match the declaration of
        // Kind.
        const char* names[] = {"began", "moved", "ended",           "cancelled",
                               "back",  "menu",  "told background", "told foreground"};
        std::string line = names[static_cast<int>(r.kind)];
        // Kinds up to TouchCancelled carry a touch id and a position, and the others are logged by
        // name alone. With %g, 11.5 and 20 print without trailing zeros.
        if (r.kind <= Kind::TouchCancelled) {
            char at[64];
            std::snprintf(at, sizeof at, " %d %g,%g", r.id, double(r.view.x), double(r.view.y));
            line += at;
        }
        gLog.push_back(line);
    });
    director()->queueTouchBegan(2, Point(10, 20));
    director()->queueTouchMoved(2, Point(11.5f, 20));
    director()->queueKeyMenu();
    EXPECT_TRUE(gLog.empty()) << "queued input is told when it is dispatched";
    director()->dispatchQueuedInput();
    // Queued before the move to the background but dispatched after it, so its line comes after
    // "background": entering the background doesn't flush the queue. The observer is told of each
    // change before the delegate hears of it.
    director()->queueTouchCancelled(2, Point(12, 21));
    director()->enterBackground();
    director()->dispatchQueuedInput();
    director()->enterForeground();
    director()->setInputObserver(nullptr);
    // Dispatched with no observer set, so it must leave no line.
    director()->queueKeyBack();
    director()->dispatchQueuedInput();
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"began 2 10,20", "moved 2 11.5,20", "menu", "told background",
                                        "background", "cancelled 2 12,21", "told foreground", "foreground"}));
}

TEST_F(DirectorFixture, KeysReachLayersWithTheKeypadOn) {
    struct KeyLayer : Layer {
        void keyBackClicked() override { gLog.push_back("layer.back"); }
    };
    auto* layer = new KeyLayer();
    layer->init();
    layer->autorelease();
    // Turning the keypad on before the layer is on stage takes effect only once the layer enters.
    layer->setKeypadEnabled(true);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director()->dispatchQueuedInput();
    director()->queueKeyBack();
    director()->dispatchQueuedInput();
    EXPECT_TRUE(gLog.empty()); // not on stage yet
    harness.runScene(scene);
    harness.keyBack();
    // Leaving the stage must end the layer's registration; otherwise the second key would log
    // another line.
    layer->removeFromParent();
    harness.keyBack();
    EXPECT_EQ(gLog, (std::vector<std::string>{"layer.back"}));
}

} // namespace
