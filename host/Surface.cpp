/*
 * Copies the director's design size to a backend, skipping empty sizes and one the backend already
 * has.
 */
#include "host/Surface.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace host {

void followDesignSize(engine::RenderBackend* backend) {
    const engine::Size design = engine::Director::getInstance()->getDesignResolutionSize();
    if (design.width > 0 && design.height > 0 && backend->getDesignSize() != design)
        backend->setDesignSize(design);
}

} // namespace host
