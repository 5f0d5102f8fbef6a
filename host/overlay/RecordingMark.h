#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "host/overlay/PixelFont.h"

namespace host {

// Answers whether the recording mark shows this frame (on the main loop thread): the session
// recorder of a window says so, and a replay of a window's recording, which shows what the window
// showed.
using RecordingMarkSource = std::function<bool()>;

// The mark over a design area of the given size (points, y up): a red dot and "REC" in the
// top-left corner, on a dark plate so it reads over any screen.
void buildRecordingMark(SolidMesh& mesh, const engine::Size& design);

} // namespace host
