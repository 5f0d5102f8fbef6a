#pragma once

#include <functional>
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
// Slides node up off the screen (to (0, H)) in 0.5 s, after delay seconds, then calls target->done.
void slideAwayThen(engine::Node* node, float delay, engine::Ref* target, engine::SEL_CallFunc done);
template <class T> void slideAwayThen(engine::Node* node, float delay, T* target, void (T::*done)()) {
    slideAwayThen(node, delay, target, engine::callfunc_selector(done));
}
// Switches a button's touch handling on or off; nothing for null.
void setButtonLive(WyButton* button, bool live);
// For a popup's onEnter: when the button the player would leave by could not be built (its frame or
// file is damaged, reported where it failed), the popup takes that way itself on its next frame, so
// the game never waits on a popup nobody can close. Nothing when the button exists.
void leaveWhenNoWayOut(engine::Node* popup, const engine::Node* wayOut, std::function<void()> leave);

// What the first page of the offline reward and the stage collection answers.
struct RewardPage {
    WyButton* adButton = nullptr;
    WyButton* collectButton = nullptr;
};
// Builds that page into content (W, H the screen size): the title frame at (W/2, 0.8H), the
// character "nainai" playing "shouji" at the centre, the advertisement button "offlineRewardAdBtn.png"
// at (W/2, 0.35H) calling target->ad and the collect button "offlineRewardBtn.png" at (W/2, 0.25H)
// calling target->collect, hidden at scale 0. Then content bounces in from where it stands to (0, 0)
// in 0.5 s and, 1.5 s later, calls target->revealed.
RewardPage makeRewardPage(engine::Node* content, const char* title, int priority, engine::Ref* target,
                          engine::SEL_CallFuncN ad, engine::SEL_CallFuncN collect,
                          engine::SEL_CallFunc revealed);
// Shows a hidden button, scaling it up to 1 with a bounce over 0.5 s; nothing for null.
void revealPopupButton(WyButton* button);
