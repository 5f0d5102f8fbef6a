#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
} // namespace engine

// Builders the shop's files share. Each adds what it makes to the parent and answers it, or answers
// null (adding nothing) when the frame or font cannot be had, so a missing asset leaves a gap.

// Frame names of the shop's rows: the format with the id ("weapon_icon_%d.png").
std::string levelUpFrameName(const char* format, int id);
// A sprite of the frame at pos in parent, anchored at anchor.
engine::Sprite* levelUpSprite(engine::Node* parent, const std::string& frame, const engine::Point& pos,
                              const engine::Point& anchor = engine::Point(0.5f, 0.5f));
// A label in the bitmap font "art_0.fnt" at pos in parent, anchored at anchor.
engine::LabelBMFont* levelUpLabel(engine::Node* parent, const std::string& text, const engine::Point& pos,
                                  const engine::Point& anchor = engine::Point(0.5f, 0.5f));
// The icon holder frame in cell, 0.6 x its own width from the left and at half of cellHeight, with the
// icon frame at its centre; answers the holder.
engine::Sprite* levelUpIconHolder(engine::Node* cell, const char* holder, const std::string& icon,
                                  float cellHeight);
// Fills cell as a row not yet unlocked: the grey background (which sets the cell's size), the icon in
// the grey holder with a lock, the name and "unlock level: <unlockStage + 1>".
void levelUpLockedRow(engine::Node* cell, const std::string& icon, const std::string& name, int unlockStage);
// Three particle effects (base + "_1.plist" to "_3.plist") at pos in parent, each removed after 1 s.
void levelUpEffect(engine::Node* parent, const char* base, const engine::Point& pos);
// The text, or the empty text for null (lenient table reads answer null for a missing name).
inline std::string levelUpText(const char* text) {
    return text ? text : "";
}
