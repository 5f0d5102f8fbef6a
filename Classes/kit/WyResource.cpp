/*
 * Counts the users of each sprite sheet and keeps the sprite-frame cache in step. useResource
 * loads the frames with a sheet's first entry, and unuseResource removes them when the last user
 * leaves. Both work on _resources, which owns its heap-allocated items, so each useResource call
 * needs one matching unuseResource.
 */
#include "kit/WyResource.h"

#include "engine/media/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "kit/WyUtils.h"

WyResource* WyResource::_shared = nullptr;

WyResource* WyResource::getInstance() {
    if (!_shared) {
        _shared = new WyResource();
        _shared->init();
    }
    return _shared;
}

void WyResource::destroyInstance() {
    if (_shared) _shared->release();
    _shared = nullptr;
}

WyResource::~WyResource() {
    clearResources();
}

bool WyResource::init() {
    _initCacheDir();
    _resources.clear();
    return true;
}

void WyResource::_initCacheDir() {
    _cacheDir = engine::FileUtils::getInstance()->getWritablePath();
    if (_cacheDir.empty()) return;
    // The directory is created only when missing; an empty writable path has already returned and
    // leaves _cacheDir empty.
    if (!WyPathExists(_cacheDir.c_str())) WyPathCreate(_cacheDir.c_str());
}

void WyResource::useResource(const char* sheet) {
    if (!sheet) return;
    auto it = _resources.find(sheet);
    if (it != _resources.end()) {
        // A sheet already counted is not loaded again.
        ++it->second->count;
        return;
    }
    auto* item = new WyResourceItem();
    item->count = 1;
    item->name = sheet;
    _resources.emplace(item->name, item);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

void WyResource::unuseResource(const char* sheet) {
    if (!sheet) return;
    auto it = _resources.find(sheet);
    if (it == _resources.end()) return;
    WyResourceItem* item = it->second;
    // With two users the first call stops here at 1; the second reaches 0 and goes on to remove
    // the frames.
    if (--item->count > 0) return;
    // The name is copied because the item that holds it is deleted before the cache call needs it.
    std::string name = item->name;
    delete item;
    _resources.erase(it);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(name.c_str());
}

void WyResource::clearResources() {
    for (auto& entry : _resources)
        delete entry.second;
    _resources.clear();
}

int WyResource::getUseCount(const char* sheet) const {
    if (!sheet) return 0;
    auto it = _resources.find(sheet);
    return it == _resources.end() ? 0 : it->second->count;
}
