/*
 * Translates the browser's touch, mouse, key and visibility events into touches and keys queued on
 * the director. The handlers that install() registers share one static State: the fingers that are
 * down, the hidden flag and the cover. A press is recorded when it is passed on, and moves and
 * releases go through only for a recorded press. A cover or a hidden page cancels what is down and
 * empties the records, so later events of those fingers are dropped. sync() does this between
 * events, since a cover can come without any input.
 */
#include "host/web/WebInput.h"

#include <emscripten/html5.h>

#include <map>
#include <string>

#include "engine/runtime/Director.h"
#include "host/web/WebPage.h"

namespace host {
namespace web_input {

namespace {

constexpr const char* kCanvas = "#canvas";
// Touch ids the game sees: the mouse is one, each browser touch gets the next free one after it.
constexpr int kMouseFinger = 0;

struct State {
    Cover cover;
    bool mouseDown = false;
    bool hidden = false;
    std::map<long, int> touches; // browser identifier -> game id
    // Grows while fingers stay down, so an id is not reused within a gesture: two fingers get 1
    // and 2, and if the first lifts and another lands, that one gets 3. It goes back to 1 after a
    // touch event that leaves no finger down.
    int nextId = kMouseFinger + 1;
};

State& state() {
    static State s;
    return s;
}

bool covered() {
    // Calling an empty std::function throws, so the cover is tested first; none set means not
    // covered.
    return state().cover && state().cover();
}

// The page's CSS pixels -> the canvas's drawing-buffer pixels.
engine::Point toView(long clientX, long clientY) {
    float x = 0.f, y = 0.f;
    swingshot_page_canvas_point(double(clientX), double(clientY), &x, &y);
    return engine::Point(x, y);
}

// With nothing down this queues nothing, so it can be repeated every frame while a cover stays.
// Cancelled touches carry a default point, not the finger's last position.
void cancelAll() {
    engine::Director* d = engine::Director::getInstance();
    State& s = state();
    if (s.mouseDown) d->queueTouchCancelled(kMouseFinger, engine::Point());
    s.mouseDown = false;
    for (const auto& [browserId, id] : s.touches)
        d->queueTouchCancelled(id, engine::Point());
    s.touches.clear();
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    engine::Director* d = engine::Director::getInstance();
    State& s = state();
    const bool blocked = s.hidden || covered();
    if (blocked) cancelAll();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that are down but did nothing; passing those on would queue
        // moves that never happened.
        if (!t.isChanged) continue;
        const engine::Point at = toView(t.clientX, t.clientY);
        auto known = s.touches.find(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // A finger landing while blocked is not recorded, so its later moves and its release
            // are ignored even if the block has ended by then.
            if (blocked || known != s.touches.end()) continue;
            const int id = s.nextId++;
            s.touches[t.identifier] = id;
            d->queueTouchBegan(id, at);
        } else if (known != s.touches.end()) {
            const int id = known->second;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                d->queueTouchMoved(id, at);
                continue;
            }
            if (type == EMSCRIPTEN_EVENT_TOUCHEND) d->queueTouchEnded(id, at);
            if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) d->queueTouchCancelled(id, at);
            // Reached by an end or a cancel only, as a move has already continued the loop.
            s.touches.erase(known);
        }
    }
    if (s.touches.empty()) s.nextId = kMouseFinger + 1;
    // Taken: no scrolling, zooming or imitated mouse events.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    engine::Director* d = engine::Director::getInstance();
    State& s = state();
    // The button field tells which button changed, which means nothing for a move, so only presses
    // and releases are filtered by it.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    // Relative to the canvas even when the event came to the window (a drag that left it).
    const engine::Point at = toView(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (s.mouseDown || s.hidden || covered()) return EM_TRUE;
        s.mouseDown = true;
        d->queueTouchBegan(kMouseFinger, at);
        return EM_TRUE;
    }
    // Moves and releases arrive from the whole window; those without a press on the canvas are
    // left to the page.
    if (!s.mouseDown) return EM_FALSE;
    // A cover that came during a drag turns the next move or release into a cancel, so the game
    // does not take it for a finished touch.
    if (covered()) {
        cancelAll();
        return EM_TRUE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        d->queueTouchMoved(kMouseFinger, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        s.mouseDown = false;
        d->queueTouchEnded(kMouseFinger, at);
    }
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    // Holding a key down gives one back or menu press, not a stream of them.
    if (e->repeat || covered()) return EM_FALSE;
    const std::string key = e->key;
    engine::Director* d = engine::Director::getInstance();
    if (key == "Escape") {
        d->queueKeyBack();
        return EM_TRUE;
    }
    if (key == "F1") {
        d->queueKeyMenu();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    State& s = state();
    engine::Director* d = engine::Director::getInstance();
    // Compared with the stored flag, so a repeated event does not send the game to the background
    // or bring it back twice.
    if (e->hidden && !s.hidden) {
        s.hidden = true;
        cancelAll();
        d->enterBackground();
    } else if (!e->hidden && s.hidden) {
        s.hidden = false;
        d->enterForeground();
    }
    return EM_FALSE;
}

} // namespace

void install(Cover cover) {
    State& s = state();
    s.cover = std::move(cover);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
    // Moves and the release are followed outside the canvas too, so a drag off it still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    // The callback reports changes only, so the state the page starts in is read here.
    EmscriptenVisibilityChangeEvent now;
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) s.hidden = now.hidden;
}

void sync() {
    if (covered()) cancelAll();
}

bool isHidden() {
    return state().hidden;
}

} // namespace web_input
} // namespace host
