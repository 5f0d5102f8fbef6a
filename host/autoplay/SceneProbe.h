#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}
class WyTouchableSpriteSimple;
class WyButton;
class GameMainLayer;

namespace host {

// What the built-in player reads from the scene graph: buttons by what they do, whether they can
// be pressed now, and counts of what lives on the stage. Main loop thread only.
namespace probe {

// The battle screen under root (root included), depth first; null when there is none yet.
GameMainLayer* findBattle(engine::Node* root);

// The method a button calls when tapped (null when it has none).
engine::SEL_CallFuncN methodOf(const WyTouchableSpriteSimple* button);

// Every button under root (root included) whose method is the given one, in tree order.
std::vector<WyButton*> buttonsCalling(engine::Node* root, engine::SEL_CallFuncN method);
template <class T>
std::vector<WyButton*> buttonsCalling(engine::Node* root, void (T::*method)(engine::Ref*)) {
    return buttonsCalling(root, engine::callfuncN_selector(method));
}
// The first of them that can be pressed now, or null.
template <class T> WyButton* pressable(engine::Node* root, void (T::*method)(engine::Ref*));

// The centre of the button's content in world design points.
engine::Point worldCenter(const engine::Node* node);
// On stage, visible up to the root, taking touches, nearly full size, and its centre inside the
// rectangle it is limited to (if any) and on the screen.
bool canPress(const WyButton* button);
// Its centre lies outside the rectangle it is limited to (a list row scrolled away).
bool isScrolledAway(const WyButton* button);

// Nodes under root (root included), optionally skipping one subtree.
std::size_t countNodes(const engine::Node* root, const engine::Node* skip = nullptr);
// Bitmap-font and font-file labels under root, optionally skipping one subtree.
std::size_t countLabels(const engine::Node* root, const engine::Node* skip = nullptr);

// Resident memory of the process in KiB (0 when unknown).
std::size_t residentKiB();

template <class T> WyButton* pressable(engine::Node* root, void (T::*method)(engine::Ref*)) {
    for (WyButton* button : buttonsCalling(root, method))
        if (canPress(button)) return button;
    return nullptr;
}

} // namespace probe
} // namespace host
