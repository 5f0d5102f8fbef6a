#pragma once

namespace engine {

// Opaque companion of a touch callback; the engine passes null or an instance with no content.
class Event {
public:
    virtual ~Event() = default;
};

} // namespace engine
