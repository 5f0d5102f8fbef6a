#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows: the design size, anchored at the origin.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;

protected:
    Scene();
};

} // namespace engine
