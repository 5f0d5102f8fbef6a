/*
 * Records a touch's start, previous and current points in two spaces; moveTo() must save the
 * current pair before overwriting it, or getDelta() would give zero.
 */
#include "engine/runtime/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Point& viewPixels, const Point& design) {
    _id = id;
    _location = _previousLocation = _startLocation = design;
    _locationInView = _previousLocationInView = _startLocationInView = viewPixels;
}

void Touch::moveTo(const Point& viewPixels, const Point& design) {
    _previousLocation = _location;
    _previousLocationInView = _locationInView;
    _location = design;
    _locationInView = viewPixels;
}

} // namespace engine
