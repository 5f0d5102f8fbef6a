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

// The builders of the popups and the shop. Each adds what it makes to the parent and answers it, or
// answers null (adding nothing) when the frame or file cannot be had, so a missing asset leaves a
// gap instead of a crash.

// How far the screens' frame buttons shrink while pressed.
constexpr float kButtonPressScale = 0.9f;

// A sprite of the frame at pos in parent, anchored at anchor (its centre by default).
engine::Sprite* addFrameSprite(engine::Node* parent, const char* frame, const engine::Point& pos,
                               const engine::Point& anchor = engine::Point(0.5f, 0.5f));
inline engine::Sprite* addFrameSprite(engine::Node* parent, const std::string& frame,
                                      const engine::Point& pos,
                                      const engine::Point& anchor = engine::Point(0.5f, 0.5f)) {
    return addFrameSprite(parent, frame.c_str(), pos, anchor);
}
// A label in the bitmap font "art_0.fnt" at pos in parent, anchored at anchor (its centre by default).
engine::LabelBMFont* addArtLabel(engine::Node* parent, const std::string& text, const engine::Point& pos,
                                 const engine::Point& anchor = engine::Point(0.5f, 0.5f));
// A button of the frame with the press scale at pos in parent.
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
// What a reward paid, shown as it is paid: "+amount" in gold over the node that collected it, popping
// up and rising, a child of holder (the popup itself, so it stays while its content slides away).
// Null when holder or node is missing.
engine::LabelBMFont* showPayout(engine::Node* holder, engine::Node* node, double amount);
// The multiple a reward won, "x<multiple>!", popping up at pos in parent.
engine::LabelBMFont* showMultiple(engine::Node* parent, int multiple, const engine::Point& pos);
// Shows a hidden button, scaling it up to 1 with a bounce over 0.5 s; nothing for null.
void revealPopupButton(WyButton* button);

// The shop's rows and effects.

// Frame names of the shop's rows: the format with the id ("weapon_icon_%d.png").
std::string levelUpFrameName(const char* format, int id);
// The icon holder frame in cell, 0.6 x its own width from the left and at half of cellHeight, with the
// icon frame at its centre; answers the holder.
engine::Sprite* levelUpIconHolder(engine::Node* cell, const char* holder, const std::string& icon,
                                  float cellHeight);
// Fills cell as a row not yet unlocked: the grey background (which sets the cell's size), the icon in
// the grey holder with a lock, the name and "unlock level: <unlockStage + 1>".
void levelUpLockedRow(engine::Node* cell, const std::string& icon, const std::string& name, int unlockStage);
// A label at pos in parent anchored at its left middle, at the scale (at most) that keeps it within
// maxWidth; null when it cannot be made.
engine::LabelBMFont* addFittedLabel(engine::Node* parent, const std::string& text, const engine::Point& pos,
                                    float scale, float maxWidth);
// The frame beside node (a row's control), left of it and at its half height: what the control is for.
engine::Sprite* addMarkBeside(engine::Node* node, const char* frame);
// A glow of the frame behind node, at its centre, pulsing; answers it (null when it cannot be had).
engine::Sprite* addPulsingGlow(engine::Node* node, const char* frame);
// Three particle effects (base + "_1.plist" to "_3.plist") at pos in parent, each removed after 1 s.
void levelUpEffect(engine::Node* parent, const char* base, const engine::Point& pos);
// The text, or the empty text for null (lenient table reads answer null for a missing name).
inline std::string levelUpText(const char* text) {
    return text ? text : "";
}
