#include "support/GameServices.h"

#include "Game/ScreenGameLayer/UI/MainLayer/ZoPhysics.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "kit/WyResource.h"
#include "kit/WySound.h"
#include "shell/GameLayer.h"
#include "shell/WyAsync.h"
#include "shell/WyMessageManager.h"

namespace testing_support {

void endGameServices() {
    // Off stage first: layers leave their subscriptions and touch registrations on the way out.
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance()->clear();
    GameLayer::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    // After the layers: the bodies hold the nodes they move.
    ZoPhysics::destroyInstance();
    WySound::destroyInstance();
    WyResource::destroyInstance();
    WyMessageManager::destroyInstance();
    WyAsync::discardPendingTasks();
}

} // namespace testing_support
