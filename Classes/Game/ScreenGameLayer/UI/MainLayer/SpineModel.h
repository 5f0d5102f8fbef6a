#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"

class SpineModel;

// Receiver of a model's animation events: (model, event name, integer, float and text values).
typedef void (engine::Ref::*SEL_SpineEvent)(SpineModel* model, const std::string& eventName, int intValue,
                                            float floatValue, const std::string& stringValue);
// Receiver of a model's finished animations: (model, animation name).
typedef void (engine::Ref::*SEL_SpineComplete)(SpineModel* model, const std::string& animationName);

template <class T>
SEL_SpineEvent spine_event_selector(void (T::*m)(SpineModel*, const std::string&, int, float,
                                                 const std::string&)) {
    return static_cast<SEL_SpineEvent>(m);
}
template <class T> SEL_SpineComplete spine_complete_selector(void (T::*m)(SpineModel*, const std::string&)) {
    return static_cast<SEL_SpineComplete>(m);
}

// The game's skeletal animation: a plain node whose only child is a skeleton node. It plays
// animations on tracks and turns the skeleton's notifications into calls on a target. Its own
// content size stays zero; getBoundingBox answers the skeleton's extent.
class SpineModel : public engine::Node {
public:
    // A model on the base name's skeleton ("<name>.json" and "<name>.atlas"): from the skeleton
    // cache when cached (read into the cache on a miss), else read from the files at the spine
    // scale. A skeleton that cannot be read gives an empty model (reported once); null only when
    // the node cannot initialise.
    static SpineModel* createWithFileName(const std::string& baseName, const std::string& skinName,
                                          bool cached);
    bool initWithFileName(const std::string& baseName, const std::string& skinName, bool cached);
    ~SpineModel() override;
    // For a model kept after its removal with clean-up, to be used again: back to what
    // createWithFileName made (no tracks, the setup pose in the skin, normal speed, the node at
    // the origin unturned and unscaled, no tag), its skeleton's frame update scheduled again (the
    // clean-up took it). Listeners and the tint are left as they are.
    void resetForReuse(const std::string& skinName);

    // Sets the track's animation, replacing the current one at once; an unknown name sets nothing.
    void playAnimation(int track, const std::string& name, bool loop);
    // Queues the animation on the track after the current one, with no delay.
    void addAnimation(int track, const std::string& name, bool loop);
    void clearTracks();
    void setToSetupPose();
    void setSkin(const std::string& skinName);
    // Tints the skeleton node.
    void setColor(const engine::Color3B& color) override;

    // The animation's duration in seconds, 0 when there is no such animation.
    float getTimeWithAnimationName(const std::string& name) const;
    // The skeleton's time scale (1 normal).
    void setSpeedScale(float scale);
    float getSpineScale() const { return _spineScale; }
    // Spine scale := base scale x factor; affects only skeletons read from files afterwards.
    void setSpineScale(float factor);

    // true: the skeleton blinks twice every 10 s, forever; false: stops that and shows it.
    void setInvincibility(bool on);

    // The skeleton node's bounding box in this model's coordinates.
    engine::Rect getBoundingBox() const override;
    // The world position of the lower-left corner of the slot's region attachment; (0, 0) when
    // the slot is missing or shows no region.
    engine::Point getWorldLeftDownPonit(const std::string& slotName) const;

    // One event receiver; a later call replaces it. The target is not retained.
    void setEventListener(engine::Ref* target, SEL_SpineEvent method);
    template <class T>
    void setEventListener(T* target,
                          void (T::*m)(SpineModel*, const std::string&, int, float, const std::string&)) {
        setEventListener(static_cast<engine::Ref*>(target), spine_event_selector(m));
    }
    // One completion receiver; a later call replaces it. The target is not retained.
    void setCompleteListener(engine::Ref* target, SEL_SpineComplete method);
    template <class T> void setCompleteListener(T* target, void (T::*m)(SpineModel*, const std::string&)) {
        setCompleteListener(static_cast<engine::Ref*>(target), spine_complete_selector(m));
    }
    void removeCompleteListener();

    engine::SkeletonNode* getSkeleton() const { return _skeleton; }

protected:
    SpineModel() = default;

private:
    void onSkeletonEvent(const engine::SkeletonEvent& event);
    void onSkeletonComplete(int track);

    engine::SkeletonNode* _skeleton = nullptr;
    engine::Ref* _eventTarget = nullptr;
    SEL_SpineEvent _eventMethod = nullptr;
    engine::Ref* _completeTarget = nullptr;
    SEL_SpineComplete _completeMethod = nullptr;
    float _baseScale = 1.f;
    float _spineScale = 1.f;
    std::vector<std::string> _texts;
};
