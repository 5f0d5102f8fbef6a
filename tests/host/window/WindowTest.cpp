// What the desktop window adds over the game: the advertisement overlay, the input cover while it
// shows, the background / foreground mapping, the vibration shake and the opening size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/runtime/ApplicationDelegate.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"
#include "host/overlay/AdOverlay.h"
#include "host/overlay/PixelFont.h"
#include "host/overlay/ScreenEffectsBackend.h"
#include "host/overlay/ScreenShake.h"
#include "host/render/WindowInput.h"
#include "host/render/WindowSize.h"
#include "host/services/AdSimulator.h"

using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

// At nine points a pixel the width gives exactly 138, while 2208 / 9 = 245.3 is rounded up to 246
// rows.
const Size kDesign(1242.f, 2208.f);
// One pixel per nine design points.
constexpr int kW = 138, kH = 246;
const Color4B kWhite(255, 255, 255, 255);

// Compares each colour channel by itself and leaves alpha out. One channel beyond the tolerance is
// enough for false.
bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

std::string str(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A screen whose advertisement shows while *showing.
host::HostScreen coveredWhile(const bool* showing) {
    host::HostScreen screen;
    // Captures the pointer and not the value, so the flag is read anew on each call and has to
    // outlive the returned screen.
    screen.ad = [showing] { return host::AdOverlayState{*showing, 0.0}; };
    return screen;
}

// A software surface behind the effects backend, and a "game" that paints one rectangle.
struct Screen {
    engine::SoftwareBackend surface{kW, kH};
    host::HostScreen shown;
    host::ScreenEffectsBackend effects;
    engine::Renderer renderer;

    // effects takes the addresses of surface and shown, which are declared before it and so are
    // built earlier and destroyed later. The advertisement source is filled in afterwards, through
    // the same shown object that effects points to.
    Screen(host::AdOverlaySource source, host::ScreenShake* shake) : effects(&surface, &shown, shake) {
        shown.ad = std::move(source);
        surface.setThreadCount(1);
        effects.setPixelsPerPoint(float(kW) / kDesign.width);
        renderer.setDesignSize(kDesign);
        renderer.setBackend(&effects);
    }
    // Each rectangle is its own batch (the blend alternates), as in a real frame.
    void frame(std::initializer_list<engine::Rect> painted = {engine::Rect(0, 0, 1242, 2208)}) {
        renderer.beginFrame();
        bool alpha = true;
        for (const engine::Rect& r : painted) {
            engine::Vertex q[4];
            // Left to right along the lower y, then along the higher y: the order of a triangle
            // strip, not a walk around the edge.
            const Point corners[4] = {{r.getMinX(), r.getMinY()},
                                      {r.getMaxX(), r.getMinY()},
                                      {r.getMinX(), r.getMaxY()},
                                      {r.getMaxX(), r.getMaxY()}};
            for (int i = 0; i < 4; ++i) {
                q[i].position = corners[i];
                q[i].color = kWhite;
            }
            // The colour is opaque white, so blended and unblended rectangles look the same and
            // the alternation changes nothing but the batching. Without a texture the vertex
            // colour alone is painted.
            renderer.addQuad(
                nullptr, alpha ? engine::BlendFunc::ALPHA_NON_PREMULTIPLIED : engine::BlendFunc::DISABLE, q);
            alpha = !alpha;
        }
        renderer.endFrame();
    }
    // Reads the surface behind the effects, so it sees the overlay and the shake as well as the
    // game's picture.
    Color4B px(int x, int y) const { return surface.pixelAt(x, y); }
};

TEST(AdOverlay, DrawnExactlyWhileAnAdvertisementShows) {
    host::AdOverlayState state;
    // The source captures state by reference, so a new value assigned between frames is what the
    // next frame shows.
    Screen screen([&state] { return state; }, nullptr);
    const Color4B dimmedWhite(85, 85, 85, 255); // white under black at 170 / 255
    struct Step {
        bool showing;
        double secondsLeft;
        const char* what;
    };
    const Step steps[] = {
        {false, 0.0, "before the advertisement"},
        {true, 2.4, "while it shows"},
        {true, 0.6, "in its last second"},
        {false, 0.0, "after it ended"},
    };
    for (const Step& s : steps) {
        state = {s.showing, s.secondsLeft};
        screen.frame();
        EXPECT_EQ(screen.effects.overlayDrawn(), s.showing) << s.what;
        // The corner lies outside the panel and shows the plain dimming; the centre lies under the
        // panel.
        const Color4B corner = screen.px(2, 2);
        const Color4B centre = screen.px(kW / 2, kH / 2);
        if (s.showing) {
            EXPECT_TRUE(near(corner, dimmedWhite)) << s.what << ": " << str(corner);
            EXPECT_FALSE(near(centre, kWhite, 60)) << s.what << ": the panel covers the middle";
            // Seconds are rounded up: 2.4 reads as 3 and 0.6 as 1.
            EXPECT_EQ(screen.effects.overlaySeconds(), s.secondsLeft > 1.0 ? 3 : 1) << s.what;
        } else {
            EXPECT_TRUE(near(corner, kWhite)) << s.what << ": " << str(corner);
            EXPECT_TRUE(near(centre, kWhite)) << s.what << ": " << str(centre);
        }
    }
}

TEST(AdOverlay, CountdownChangesThePictureAndReadsWholeSeconds) {
    host::AdOverlayState state{true, 3.0};
    Screen screen([&state] { return state; }, nullptr);
    screen.frame();
    // Kept as a copy, since the next frame paints over the same surface.
    const std::vector<std::uint8_t> three = screen.surface.getPixels();
    state.secondsLeft = 2.0;
    screen.frame();
    EXPECT_NE(screen.surface.getPixels(), three) << "the digits follow the seconds left";

    // Negative time reads as 0, any started second counts as a whole one (1.01 gives 2), and 1e12,
    // which does not fit a 32-bit int, is held at 1000000.
    const struct {
        double left;
        int shown;
    } cases[] = {{-1.0, 0}, {0.0, 0}, {0.01, 1}, {1.0, 1}, {1.01, 2}, {29.5, 30}, {1e12, 1000000}};
    for (const auto& c : cases)
        EXPECT_EQ(host::adCountdownSeconds(c.left), c.shown) << c.left;
    // Every character of the overlay's texts has a glyph.
    for (const char* text : {"Advertisement", "seconds left", "second left", "0123456789"})
        for (const char* c = text; *c; ++c)
            EXPECT_TRUE(host::pixelfont::hasGlyph(*c)) << "'" << *c << "' in " << text;
}

TEST(AdOverlay, FollowsTheSimulatedAdvertisement) {
    // Never started: the request stays on screen until stopped, so nothing here depends on time.
    host::AdSimulator ads(host::AdMode::Fill, 100.0, nullptr);
    // The overlay knows nothing of the simulator; this lambda turns its two answers into the state
    // that each frame asks for.
    Screen screen([&ads] { return host::AdOverlayState{ads.isShowing(), ads.secondsLeft()}; }, nullptr);
    screen.frame();
    EXPECT_FALSE(screen.effects.overlayDrawn());
    ads.showRewarded("3");
    screen.frame();
    EXPECT_TRUE(screen.effects.overlayDrawn());
    // A range and not an exact 100, so the check holds whether or not a little time has been
    // counted off.
    EXPECT_GT(screen.effects.overlaySeconds(), 90);
    EXPECT_LE(screen.effects.overlaySeconds(), 100);
    ads.stop();
    screen.frame();
    EXPECT_FALSE(screen.effects.overlayDrawn());
    EXPECT_EQ(ads.secondsLeft(), 0.0);

    // An answer without an advertisement (none to show) draws nothing.
    host::AdSimulator none(host::AdMode::None, 100.0, nullptr);
    none.showRewarded("3");
    EXPECT_FALSE(none.isShowing());
    EXPECT_EQ(none.secondsLeft(), 0.0);
    none.stop();
}

// ---- input

struct Recorder : engine::TouchDelegate, engine::KeypadDelegate, engine::ApplicationDelegate {
    // One list for touches, keys and application events, so a test can also check their order
    // relative to each other.
    std::vector<std::string> log;
    bool touchBegan(engine::Touch* t, engine::Event*) override {
        log.push_back("began " + pos(t));
        return true;
    }
    void touchMoved(engine::Touch* t, engine::Event*) override { log.push_back("moved " + pos(t)); }
    void touchEnded(engine::Touch* t, engine::Event*) override { log.push_back("ended " + pos(t)); }
    void touchCancelled(engine::Touch*, engine::Event*) override { log.push_back("cancelled"); }
    void keyBackClicked() override { log.push_back("back"); }
    void keyMenuClicked() override { log.push_back("menu"); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { log.push_back("background"); }
    void applicationWillEnterForeground() override { log.push_back("foreground"); }
    // Takes the view position, which is in window pixels, and cuts it to whole numbers. The log
    // therefore shows the same figures as the mouse events, not design points.
    static std::string pos(engine::Touch* t) {
        Point v = t->getLocationInView();
        return std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
    }
};

// Feeds hand-made SDL events to WindowInput and records what comes out of the Director at the
// game's end. The Director is a singleton that outlives each test, so SetUp starts from a reset
// one and TearDown has to take rec out of every place it was registered, or the next test would
// reach a destroyed recorder.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* d = engine::Director::getInstance();
        d->reset();
        d->setDesignResolutionSize(kDesign.width, kDesign.height);
        // A third of the design in both directions (1242 / 414 = 2208 / 736 = 3), so there are no
        // bars until a test resizes the window.
        d->setFrameSize(414, 736);
        d->getTouchDispatcher()->addTargetedDelegate(&rec, 0, true);
        d->getKeypadDispatcher()->addDelegate(&rec);
        d->setApplicationDelegate(&rec);
    }
    void TearDown() override {
        engine::Director* d = engine::Director::getInstance();
        d->getTouchDispatcher()->removeDelegate(&rec);
        d->getKeypadDispatcher()->removeDelegate(&rec);
        d->setApplicationDelegate(nullptr);
        d->reset();
    }
    // SDL_Event is a union, so the position has to go into the member that belongs to the type:
    // motion for a move, button for a press or release. The button argument has no effect on a
    // move.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // A set repeat flag is how SDL marks the further key-down events of a key that is held.
    static SDL_Event key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // SDL carries the new size in data1 and data2 for size events; the other window events here
    // leave them at 0.
    static SDL_Event window(Uint8 event, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }
    // One frame's worth: the cover is applied, the events handled, the director dispatches.
    void pump(std::initializer_list<SDL_Event> events) {
        // Runs once, before any event, so a change of adShowing has to be made before the pump
        // that should see it. The recorder's touch log is complete only after the dispatch at the
        // end, which delivers what was queued.
        input.sync();
        for (const SDL_Event& e : events)
            input.handle(e);
        engine::Director::getInstance()->dispatchQueuedInput();
    }
    // Swapping with an empty list clears the log, so each check sees just what came since the last
    // one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(rec.log);
        return out;
    }

    Recorder rec;
    // The order of these members matters: screen holds the address of adShowing and input the
    // address of screen, so each is built before what points to it and destroyed after it.
    bool adShowing = false;
    host::HostScreen screen = coveredWhile(&adShowing);
    host::WindowInput input{&screen};
};

using Log = std::vector<std::string>;

TEST_F(WindowInputTest, MouseIsOneFingerAndKeysAreBackAndMenu) {
    pump({mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 30, 40),
          mouse(SDL_MOUSEBUTTONUP, 50, 60)});
    EXPECT_EQ(take(), (Log{"began 10,20", "moved 30,40", "ended 50,60"}));
    // Other buttons and motion without a press are not touches; a held key repeats nothing.
    pump({mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), mouse(SDL_MOUSEMOTION, 5, 5), key(SDLK_ESCAPE),
          key(SDLK_ESCAPE, true), key(SDLK_F1), key(SDLK_a)});
    // Six events leave two entries: the first Escape is back and F1 is menu, while the right
    // button, the loose motion, the repeated Escape and the letter leave none.
    EXPECT_EQ(take(), (Log{"back", "menu"}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A false return is how a quit event is told to the caller; nothing is sent to the game for
    // it.
    EXPECT_FALSE(input.handle(quit));
}

TEST_F(WindowInputTest, NothingReachesTheGameWhileAnAdvertisementCoversIt) {
    // Held when the advertisement comes: cancelled, so the game does not fire on forever.
    pump({mouse(SDL_MOUSEBUTTONDOWN, 100, 100)});
    EXPECT_EQ(take(), (Log{"began 100,100"}));
    adShowing = true;
    // sync sees the advertisement first and drops the finger, so the motion and the release that
    // follow have no touch to belong to. The game gets one cancel and no end.
    pump({mouse(SDL_MOUSEMOTION, 120, 120), mouse(SDL_MOUSEBUTTONUP, 120, 120)});
    EXPECT_EQ(take(), (Log{"cancelled"}));
    EXPECT_FALSE(input.isFingerDown());

    // Taps and keys on the advertisement are its own; F12 is the host's, which records even now
    // (once for a held key), and the game never sees it.
    int recordKeys = 0;
    // The callback refers to a local counter while screen belongs to the fixture, so it is taken
    // out again right after the pump.
    screen.recordKey = [&recordKeys] { ++recordKeys; };
    pump({mouse(SDL_MOUSEBUTTONDOWN, 5, 5), mouse(SDL_MOUSEMOTION, 6, 6), key(SDLK_ESCAPE), key(SDLK_F1),
          key(SDLK_F12), key(SDLK_F12, true)});
    screen.recordKey = nullptr;
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(recordKeys, 1);
    // A press made on the advertisement and released after it ended is not a touch either.
    adShowing = false;
    // The button went down during the advertisement and that press was dropped, so its release
    // finds no finger to lift.
    pump({mouse(SDL_MOUSEMOTION, 7, 7), mouse(SDL_MOUSEBUTTONUP, 7, 7)});
    EXPECT_EQ(take(), Log{});
    // The Director must not be left with a touch that nobody will end.
    EXPECT_EQ(engine::Director::getInstance()->getActiveTouchCount(), 0u);

    // Shows that the cover leaves nothing blocked: a fresh tap and a key get through as before.
    pump({mouse(SDL_MOUSEBUTTONDOWN, 8, 9), mouse(SDL_MOUSEBUTTONUP, 8, 9), key(SDLK_ESCAPE)});
    EXPECT_EQ(take(), (Log{"began 8,9", "ended 8,9", "back"}));
}

TEST_F(WindowInputTest, MinimiseAndFocusSendBackgroundAndForegroundOnce) {
    pump({mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
    // Throws away the entry of the press, leaving the finger down for the minimise below.
    take();
    // Both events ask for the background, but one entry is expected, since the first has already
    // put the game there. The finger still held is cancelled, as its release may never reach the
    // window.
    pump({window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(take(), (Log{"background", "cancelled"}));
    EXPECT_TRUE(input.isInBackground());
    // The press that focuses the window again is not a touch of the paused game.
    pump({mouse(SDL_MOUSEBUTTONDOWN, 10, 10), window(SDL_WINDOWEVENT_RESTORED),
          window(SDL_WINDOWEVENT_FOCUS_GAINED), mouse(SDL_MOUSEBUTTONUP, 10, 10)});
    // Restoring and regaining the focus also count as one return, and the release after them
    // belongs to no touch, because the press was made in the background.
    EXPECT_EQ(take(), (Log{"foreground"}));
    // Losing the focus without being minimised is enough to pause the game.
    pump({window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(take(), (Log{"background", "foreground"}));
}

TEST_F(WindowInputTest, ResizeMovesTheLetterBox) {
    pump({window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 736)});
    engine::Director* d = engine::Director::getInstance();
    EXPECT_EQ(d->getFrameSize(), Size(1000, 736));
    // The design's middle is the window's middle, whatever the bars.
    Point mid = d->convertToGL(Point(500, 368));
    // The scale is the smaller of 1000 / 1242 and 736 / 2208, which is 1/3. The design is then 414
    // pixels wide with bars of (1000 - 414) / 2 = 293, so x 500 becomes (500 - 293) * 3 = 621. In
    // y there are no bars, and 368 * 3 = 1104, the same from the top or the bottom.
    EXPECT_NEAR(mid.x, 621.f, 0.5f);
    EXPECT_NEAR(mid.y, 1104.f, 0.5f);
    pump({window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0)});
    EXPECT_EQ(d->getFrameSize(), Size(1000, 736)) << "an empty size is ignored";
}

// ---- shake

TEST(ScreenShake, ASmallShortShakeThenRest) {
    host::ScreenShake shake;
    EXPECT_FALSE(shake.isShaking());
    EXPECT_EQ(shake.nextOffset(), Point());
    for (bool strong : {false, true}) {
        shake.request(strong);
        float largest = 0.f;
        int moved = 0;
        // Runs through the whole gap and not just the shake, so that the strong request of the
        // second round is not turned down for coming too soon after the first.
        for (int i = 0; i < host::ScreenShake::kGapFrames; ++i) {
            Point p = shake.nextOffset();
            largest = std::max(largest, std::max(std::abs(p.x), std::abs(p.y)));
            if (p != Point()) ++moved;
        }
        // The peak is exactly the constant, so the greatest offset along either axis is compared
        // without a tolerance.
        EXPECT_EQ(largest, strong ? host::ScreenShake::kStrongPixels : host::ScreenShake::kShortPixels);
        // Up to two frames of a shake may have a zero offset and still belong to it.
        EXPECT_GE(moved, host::ScreenShake::kFrames - 2);
        EXPECT_LE(moved, host::ScreenShake::kFrames);
        EXPECT_FALSE(shake.isShaking());
        EXPECT_EQ(shake.nextOffset(), Point()) << "back at rest";
    }
}

// The game asks with every shot (five a second while the finger is held) and every coin picked up.
TEST(ScreenShake, AskedForEveryFrameItShakesOncePerGap) {
    host::ScreenShake shake;
    const int frames = 10 * host::ScreenShake::kGapFrames;
    int starts = 0;
    bool wasMoving = false;
    for (int i = 0; i < frames; ++i) {
        // Asks on every frame, strongly on each seventh, so weak and strong requests share the
        // same gap.
        shake.request(i % 7 == 0);
        // nextOffset stands first because it has to run once per frame to move the shake on;
        // behind isShaking, the || would skip it. isShaking covers the frames in the middle of a
        // shake whose offset is zero, which would otherwise look like a rest followed by a new
        // start.
        const bool moving = shake.nextOffset() != Point() || shake.isShaking();
        // Counts the change from rest to movement, not the moving frames.
        if (moving && !wasMoving) ++starts;
        wasMoving = moving;
    }
    EXPECT_EQ(starts, 10);
}

TEST(ScreenShake, MovesThePictureWithoutBareEdgesAndPutsItBack) {
    host::ScreenShake shake;
    Screen screen(host::AdOverlaySource(), &shake);
    // A whole-screen picture in four batches with a gap in the middle at design x 621.
    const engine::Rect below(0, 0, 1242, 1000), left(0, 1000, 615, 200), right(627, 1000, 615, 200),
        above(0, 1200, 1242, 1008);
    screen.frame({below, left, right, above});
    const std::vector<std::uint8_t> still = screen.surface.getPixels();
    // Finds the first column of the middle row that is not white, or -1 if there is none.
    auto darkColumn = [&] {
        for (int x = 0; x < kW; ++x)
            if (!near(screen.px(x, kH / 2), kWhite)) return x;
        return -1;
    };
    const int atRest = darkColumn();
    // Ensures that the gap was found and that the left edge is painted before anything is measured
    // against it.
    ASSERT_GT(atRest, 0);

    shake.request(true);
    bool moved = false;
    for (int i = 0; i < host::ScreenShake::kFrames; ++i) {
        screen.frame({below, left, right, above});
        // Gathered over all frames, since a single frame of the shake may have no offset.
        moved = moved || darkColumn() != atRest;
        // Every pixel of the border still shows the picture, none the clear colour.
        for (int x = 0; x < kW; ++x) {
            ASSERT_TRUE(near(screen.px(x, 0), kWhite)) << "frame " << i << " top at " << x;
            ASSERT_TRUE(near(screen.px(x, kH - 1), kWhite)) << "frame " << i << " bottom at " << x;
        }
        for (int y = 0; y < kH; ++y) {
            ASSERT_TRUE(near(screen.px(0, y), kWhite)) << "frame " << i << " left at " << y;
            ASSERT_TRUE(near(screen.px(kW - 1, y), kWhite)) << "frame " << i << " right at " << y;
        }
    }
    EXPECT_TRUE(moved);
    // One frame after the shake has run out, the picture must equal the first one byte for byte,
    // with no offset left behind.
    screen.frame({below, left, right, above});
    EXPECT_EQ(screen.surface.getPixels(), still);
}

// ---- opening size

TEST(WindowSize, DefaultFitsTheDisplayAndAGivenSizeIsKept) {
    // Shrinking keeps the shape: 414 * 704 / 736 = 396 for the short screen, and 736 * 300 / 414 =
    // 533.3, cut to 533, for the narrow one. The lower limit of 180 x 320 wins even over a smaller
    // display. In the last row the size was given, so it stays although 2208 is more than the 1016
    // available.
    const struct {
        int w, h;
        bool given;
        int maxW, maxH;
        int wantW, wantH;
    } cases[] = {
        {414, 736, false, 1920, 1016, 414, 736}, // fits
        {414, 736, false, 0, 0, 414, 736},       // display unknown
        {414, 736, false, 1366, 704, 396, 704},  // a short screen: shrunk to its height
        {414, 736, false, 300, 2000, 300, 533},  // a narrow one: to its width
        {414, 736, false, 100, 100, 180, 320},   // never below a playable size
        {1242, 2208, true, 1920, 1016, 1242, 2208},
    };
    for (const auto& c : cases) {
        // fitWindowSize changes its first two arguments in place, so it gets copies and the table
        // stays as it is.
        int w = c.w, h = c.h;
        host::fitWindowSize(w, h, c.given, c.maxW, c.maxH);
        EXPECT_EQ(w, c.wantW) << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.wantH) << c.maxW << "x" << c.maxH;
    }
}

} // namespace
