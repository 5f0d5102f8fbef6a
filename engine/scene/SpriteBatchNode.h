#pragma once

#include "engine/scene/Sprite.h"

namespace engine {

// A parent for many sprites of one texture. The renderer already merges their quads into one
// draw call per run of equal texture, blend and clip; this node keeps the texture alive and
// reports children that use another texture.
class SpriteBatchNode : public Node {
public:
    // From an image file through the texture cache; null when it cannot be loaded.
    static SpriteBatchNode* create(const char* file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return _texture; }
    using Node::addChild;
    // Children should be sprites of this texture; others are drawn but reported once.
    void addChild(Node* child, int z, int tag) override;

private:
    SpriteBatchNode() = default;
    Texture2D* _texture = nullptr;
};

} // namespace engine
