#pragma once

#include <string>

#include "engine/base/Callback.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class FiniteTimeAction;
class LabelBMFont;
class Node;
class Sprite;
} // namespace engine
class WyButton;

// Small builders shared by the reward and offer popups. Each adds what it makes to the parent and
// answers it, or answers null (adding nothing) when the frame or file cannot be had, so a missing
// asset leaves a gap instead of a crash.

// The screen size every popup lays out against (GameLayer's).
engine::Size popupScreenSize();
// A sprite of the frame at pos in parent.
engine::Sprite* addFrameSprite(engine::Node* parent, const char* frame, const engine::Point& pos);
// A label in the bitmap font "art_0.fnt" at pos in parent (anchor at its centre).
engine::LabelBMFont* addArtLabel(engine::Node* parent, const std::string& text, const engine::Point& pos);
// A button of the frame with press scale 0.9 at pos in parent.
WyButton* addFrameButton(engine::Node* parent, const char* frame, int priority, engine::Ref* target,
                         engine::SEL_CallFuncN selector, const engine::Point& pos);
template <class T>
WyButton* addFrameButton(engine::Node* parent, const char* frame, int priority, T* target,
                         void (T::*selector)(engine::Ref*), const engine::Point& pos) {
    return addFrameButton(parent, frame, priority, target, engine::callfuncN_selector(selector), pos);
}
// A move to pos over the seconds with bounce-out easing.
engine::FiniteTimeAction* bounceTo(float seconds, const engine::Point& pos);
// Switches a button's touch handling on or off; nothing for null.
void setButtonLive(WyButton* button, bool live);
