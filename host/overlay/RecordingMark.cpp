/*
 * Lays out the recording mark in a SolidMesh, back to front: plate, disc, then letters. The plate
 * is measured from its contents, so a change of text or dot size carries through.
 */
#include "host/overlay/RecordingMark.h"

namespace host {

namespace {

const engine::Color4B kPlate(0, 0, 0, 150);
const engine::Color4B kRed(235, 40, 40, 255);
const engine::Color4B kText(255, 255, 255, 255);

} // namespace

void buildRecordingMark(SolidMesh& mesh, const engine::Size& design) {
    const float w = design.width, h = design.height;
    if (!(w > 0.f) || !(h > 0.f)) return;
    // Sized from the width, as the advertisement overlay is.
    const float unit = w / 100.f;
    const float dot = 0.9f * unit;
    const float margin = 2.f * unit, pad = 1.2f * unit;
    const float disc = pixelfont::textHeight(dot);
    // With a design 100 wide, the disc is 6.3 and the text 15.3, so the plate is 25.2 by 8.7.
    const float plateW = pad + disc + pad + pixelfont::textWidth("REC", dot) + pad;
    const float plateH = pad + disc + pad;
    const engine::Rect plate(margin, h - margin - plateH, plateW, plateH);
    mesh.addRect(plate, kPlate);
    // A round dot from a few rectangles: no texture needed.
    const float cx = plate.getMinX() + pad + 0.5f * disc, cy = plate.getMinY() + pad + 0.5f * disc;
    const float r = 0.5f * disc;
    // Half height and half width of each band, as fractions of the radius, from tall and narrow to
    // low and wide. The bands overlap, which is harmless because kRed is opaque.
    const float rows[][2] = {{1.f, 0.3f}, {0.95f, 0.55f}, {0.85f, 0.75f}, {0.7f, 0.88f}, {0.5f, 0.97f}};
    for (const auto& row : rows)
        mesh.addRect(engine::Rect(cx - row[1] * r, cy - row[0] * r, 2.f * row[1] * r, 2.f * row[0] * r),
                     kRed);
    pixelfont::addText(mesh, "REC", engine::Point(cx + r + pad, plate.getMinY() + pad), dot, kText);
}

} // namespace host
