/*
 * Reads the scene graph by walking it afresh on each call and changes nothing in it. Buttons are
 * identified by the method stored in their callback, and canPress then decides whether a touch at
 * the centre makes sense at this moment. Returned pointers are not owned, so they hold only as
 * long as the scene keeps those nodes.
 */
#include "host/autoplay/SceneProbe.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "kit/WyButton.h"

namespace host {
namespace probe {

namespace {

// The button's callback is its own business; the player only needs to know which method it is.
struct CallbackPeek : WyTouchableSpriteSimple {
    static engine::SEL_CallFuncN method(const WyTouchableSpriteSimple* button) {
        // Naming the member through the derived class satisfies the access check, while the
        // resulting member pointer belongs to the class that declares _callback, so it applies to
        // any button without a cast.
        return (button->*(&CallbackPeek::_callback)).method;
    }
};

void collect(engine::Node* node, engine::SEL_CallFuncN method, std::vector<WyButton*>& out) {
    if (!node) return;
    if (auto* button = dynamic_cast<WyButton*>(node)) {
        if (methodOf(button) == method) out.push_back(button);
    }
    for (engine::Node* child : node->getChildren())
        collect(child, method, out);
}

// A node keeps its own visible flag when a parent is hidden, so the whole chain of parents has to
// be checked.
bool visibleUpToRoot(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

template <class Pred> std::size_t count(const engine::Node* node, const engine::Node* skip, Pred pred) {
    // Stopping at the skipped node leaves out its children as well.
    if (!node || node == skip) return 0;
    std::size_t n = pred(node) ? 1 : 0;
    for (engine::Node* child : node->getChildren())
        n += count(child, skip, pred);
    return n;
}

} // namespace

GameMainLayer* findBattle(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* battle = dynamic_cast<GameMainLayer*>(root)) return battle;
    for (engine::Node* child : root->getChildren()) {
        if (GameMainLayer* found = findBattle(child)) return found;
    }
    return nullptr;
}

engine::SEL_CallFuncN methodOf(const WyTouchableSpriteSimple* button) {
    return button ? CallbackPeek::method(button) : nullptr;
}

std::vector<WyButton*> buttonsCalling(engine::Node* root, engine::SEL_CallFuncN method) {
    std::vector<WyButton*> out;
    collect(root, method, out);
    return out;
}

engine::Point worldCenter(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Point(0.5f * size.width, 0.5f * size.height));
}

bool isScrolledAway(const WyButton* button) {
    // A rectangle without width or height means the button has no limit, so it never counts as
    // scrolled away.
    const engine::Rect limit = button->getConditionalTouchRect();
    if (limit.size.width <= 0.f || limit.size.height <= 0.f) return false;
    return !limit.containsPoint(worldCenter(button));
}

bool canPress(const WyButton* button) {
    if (!button || !button->isRunning() || !button->isTouchEnabled()) return false;
    if (!visibleUpToRoot(button)) return false;
    const engine::AffineTransform t = button->getNodeToWorldTransform();
    // A button still growing in (or shrunk away) is not ready to be pressed.
    const float scaleX = std::sqrt(t.a * t.a + t.b * t.b);
    const float scaleY = std::sqrt(t.c * t.c + t.d * t.d);
    // Each scale is the length of a transformed axis, so rotation does not disturb it: a = 0 and b
    // = 0.9 still give 0.9, which passes, while a button at 0.8 is refused.
    if (scaleX < 0.85f || scaleY < 0.85f) return false;
    if (isScrolledAway(button)) return false;
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    const engine::Point c = worldCenter(button);
    return c.x > 0.f && c.y > 0.f && c.x < screen.width && c.y < screen.height;
}

std::size_t countNodes(const engine::Node* root, const engine::Node* skip) {
    return count(root, skip, [](const engine::Node*) { return true; });
}

std::size_t countLabels(const engine::Node* root, const engine::Node* skip) {
    return count(root, skip, [](const engine::Node* n) {
        return dynamic_cast<const engine::LabelBMFont*>(n) != nullptr ||
               dynamic_cast<const engine::LabelTTF*>(n) != nullptr;
    });
}

std::size_t residentKiB() {
    // Linux gives the sizes in this file in pages, the total first and the resident part second.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    // Pages become KiB through the page size: 5000 pages of 4096 bytes are 20000 KiB.
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024u;
}

} // namespace probe
} // namespace host
