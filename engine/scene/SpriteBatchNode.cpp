/*
 * Builds a node that holds one reference to a texture for its whole life and warns about children
 * drawn from another.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const char* file, unsigned capacity) {
    Texture2D* t = file ? TextureCache::getInstance()->addImage(file) : nullptr;
    return t ? createWithTexture(t, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned) {
    if (!texture) return nullptr;
    auto* b = new SpriteBatchNode();
    // The texture is stored only after init succeeds, so the failure path deletes a node whose
    // _texture is still null.
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->_texture = texture;
    texture->retain();
    b->autorelease();
    return b;
}

SpriteBatchNode::~SpriteBatchNode() {
    safeRelease(_texture);
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    auto* s = dynamic_cast<Sprite*>(child);
    // A sprite with no texture yet passes without a warning, and the child is added either way.
    if (child && (!s || (s->getTexture() && s->getTexture() != _texture))) {
        log::warnOnce("sprites", "batch node child does not use the batch texture %s",
                      _texture->getPath().c_str());
    }
    Node::addChild(child, z, tag);
}

} // namespace engine
