#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) from touch-down to touch-up. Locations in design points (y up);
// the view locations are window pixels (y down). The dispatcher keeps the touch alive while
// it is down; a handler that wants it longer retains it.
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return _id; }
    Point getLocation() const { return _location; }
    Point getPreviousLocation() const { return _previousLocation; }
    Point getStartLocation() const { return _startLocation; }
    // Location minus previous location.
    Point getDelta() const { return _location - _previousLocation; }
    Point getLocationInView() const { return _locationInView; }
    Point getPreviousLocationInView() const { return _previousLocationInView; }
    Point getStartLocationInView() const { return _startLocationInView; }

    // Starts the touch: every location becomes the given one.
    void setTouchInfo(int id, const Point& viewPixels, const Point& design);
    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Point& viewPixels, const Point& design);

private:
    int _id = 0;
    Point _location, _previousLocation, _startLocation;
    Point _locationInView, _previousLocationInView, _startLocationInView;
};

} // namespace engine
