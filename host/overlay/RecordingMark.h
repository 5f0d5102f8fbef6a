#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "host/overlay/PixelFont.h"

namespace host {

// Answers whether the recording mark shows this frame (on the main loop thread).
using RecordingMarkSource = std::function<bool()>;

// Where the host says that it records: the session recorder of a window sets it (and a replay of a
// window's recording, which shows what the window showed); empty never shows the mark.
RecordingMarkSource& hostRecordingMarkSource();
bool isRecordingMarkShown();

// The mark over a design area of the given size (points, y up): a red dot and "REC" in the
// top-left corner, on a dark plate so it reads over any screen.
void buildRecordingMark(SolidMesh& mesh, const engine::Size& design);

} // namespace host
