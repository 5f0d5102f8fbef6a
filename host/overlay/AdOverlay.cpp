/*
 * Turns the time left into a whole number and lays out the countdown panel as coloured rectangles
 * and dot text in a SolidMesh. Nothing is drawn here: the caller clears the mesh, passes it in and
 * submits it. Order matters, since later shapes cover earlier ones.
 */
#include "host/overlay/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host {

namespace {

const engine::Color4B kDim(0, 0, 0, 170);
const engine::Color4B kBorder(255, 196, 64, 255);
const engine::Color4B kPanel(34, 38, 56, 255);
const engine::Color4B kTitle(255, 255, 255, 255);
const engine::Color4B kDigits(255, 214, 80, 255);
const engine::Color4B kNote(196, 200, 214, 255);

} // namespace

int adCountdownSeconds(double secondsLeft) {
    // Written as a negated test so that NaN also gives 0. Otherwise 2.1 shows 3, and 1 stays until
    // the time is up.
    if (!(secondsLeft > 0.0)) return 0;
    // Clamped so a huge --ad-seconds still prints.
    return static_cast<int>(std::ceil(std::min(secondsLeft, 1e6)));
}

void buildAdOverlay(SolidMesh& mesh, const engine::Size& design, double secondsLeft) {
    const float w = design.width, h = design.height;
    if (!(w > 0.f) || !(h > 0.f)) return;
    mesh.addRect(engine::Rect(0.f, 0.f, w, h), kDim);

    // Sized from the width, so a landscape design still fits its panel.
    const float unit = w / 100.f;
    const float panelW = 84.f * unit, panelH = 60.f * unit;
    const engine::Rect panel(0.5f * (w - panelW), 0.5f * (h - panelH), panelW, panelH);
    const float border = 1.2f * unit;
    mesh.addRect(engine::Rect(panel.getMinX() - border, panel.getMinY() - border, panelW + 2.f * border,
                              panelH + 2.f * border),
                 kBorder);
    mesh.addRect(panel, kPanel);

    const float cx = panel.getMidX();
    const float titleDot = 0.95f * unit, digitDot = 3.6f * unit, noteDot = 0.7f * unit;
    const int seconds = adCountdownSeconds(secondsLeft);
    mesh.addRect(engine::Rect(panel.getMinX() + 6.f * unit, panel.getMaxY() - 14.f * unit,
                              panelW - 12.f * unit, 0.4f * unit),
                 kBorder);
    // In units above the panel's bottom edge, the note spans 7 to 11.9, the digits 19 to 44.2, the
    // rule 46 to 46.4 and the title 49 to 55.65, so no two overlap.
    pixelfont::addTextCentred(mesh, "Advertisement", cx, panel.getMaxY() - 11.f * unit, titleDot, kTitle);
    pixelfont::addTextCentred(mesh, std::to_string(seconds), cx, panel.getMinY() + 19.f * unit, digitDot,
                              kDigits);
    pixelfont::addTextCentred(mesh, seconds == 1 ? "second left" : "seconds left", cx,
                              panel.getMinY() + 7.f * unit, noteDot, kNote);
}

} // namespace host
