/*
 * Describes what the running scene shows by C++ class names. The scene's children are searched for
 * a GameLayer, and that layer's children for a ScreenUI, whose popups, screen stack and current
 * screen are then read. Names are cached in a static map without a lock, so calls must stay on one
 * thread.
 */
#include "host/TopScreen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeinfo>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"

namespace host {

namespace {

// Demangled once per class: the name is asked for every frame.
const std::string& className(const engine::Node* node) {
    static std::map<const std::type_info*, std::string> names;
    // Dereferencing gives the object's actual class rather than Node; node must not be null.
    const std::type_info& type = typeid(*node);
    auto found = names.find(&type);
    if (found != names.end()) return found->second;
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates its result with malloc; on failure it is null, which free accepts.
    std::free(readable);
    // Map entries do not move when others are added, so the returned reference stays valid.
    return names.emplace(&type, name).first->second;
}

// Looked up among the children rather than through the singletons, which would build themselves.
template <class T> T* childOfType(const engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

} // namespace

ScreenUI* runningScreenManager() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    GameLayer* game = scene ? childOfType<GameLayer>(scene) : nullptr;
    return game ? childOfType<ScreenUI>(game) : nullptr;
}

std::string topScreenName() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return "none";
    ScreenUI* screens = runningScreenManager();
    if (!screens) {
        const auto& children = scene->getChildren();
        return children.empty() ? className(scene) : className(children.back());
    }
    GameLayer* game = static_cast<GameLayer*>(screens->getParent());
    const auto& popups = screens->getGameLayerChildren();
    // Newest first: with two popups i takes 1, then 0, and an empty list is skipped without
    // wrapping. A listed popup without a parent is not in the scene and is passed over.
    for (std::size_t i = popups.size(); i-- > 0;)
        if (popups.at(i)->getParent()) return className(popups.at(i));
    const auto& stack = screens->getScreenStack();
    if (!stack.empty()) return className(stack.back());
    if (screens->getCurrentScreen()) return className(screens->getCurrentScreen());
    return className(game);
}

std::string screenStackText() {
    ScreenUI* screens = runningScreenManager();
    if (!screens) return topScreenName();
    std::string text;
    for (engine::Layer* screen : screens->getScreenStack())
        text += (text.empty() ? "" : ">") + className(screen);
    if (text.empty() && screens->getCurrentScreen()) text = className(screens->getCurrentScreen());
    for (engine::Layer* popup : screens->getGameLayerChildren())
        if (popup->getParent()) text += "+" + className(popup);
    // "-" means the manager exists but has no screen or open popup, unlike "none", which means no
    // scene.
    return text.empty() ? "-" : text;
}

} // namespace host
