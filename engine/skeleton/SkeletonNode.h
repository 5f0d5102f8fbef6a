#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class Texture2D;

// A skeleton in the scene: poses itself every frame (scheduled update) and draws its region
// attachments in slot draw order with the atlas pages' textures. The skeleton's origin is the
// node's origin; the node's colour and opacity tint the whole skeleton.
//
// One frame of update(dt): the state advances by dt x the time scale, the tracks are applied
// and their events collected (wy_spAnimationState_apply), world transforms are computed, then
// events and completions are delivered (wy_spAnimationState_eventTrigger), so listeners see the
// pose of the current frame.
class SkeletonNode : public Node {
public:
    // A node on shared data, which it retains (the data may come from the cache). Null for null.
    static SkeletonNode* createWithData(SkeletonData* data);
    // A node on data read from the two files at the scale; null (reported) when they cannot be read.
    static SkeletonNode* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale);
    ~SkeletonNode() override;

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }

    // Thin forwards to the state; null when the animation is unknown.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    TrackEntry* getCurrent(int track) const { return _state->getCurrent(track); }
    void clearTracks();
    void setToSetupPose();
    // False when the skeleton has no such skin.
    bool setSkin(const std::string& name);

    // Speed factor of the animation (1 normal).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Events of any track, in delivery order. A later call replaces the handler; empty removes it.
    void setEventListener(std::function<void(int track, const SkeletonEvent& event)> listener);
    // Completed passes of any track's animation. A later call replaces it; empty removes it.
    void setCompleteListener(std::function<void(int track, int loopCount)> listener);

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    // The box around every shown region attachment, in the parent's coordinates; a zero-size
    // box at the position when nothing is shown.
    Rect getBoundingBox() const override;
    // The same box in the node's own coordinates (skeleton space).
    Rect getSkeletonBounds() const;

protected:
    SkeletonNode() = default;
    bool initWithData(SkeletonData* data);

private:
    void installStateListener();
    Texture2D* pageTexture(int page);

    SkeletonData* _data = nullptr;
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    float _timeScale = 1.f;
    std::function<void(int, const SkeletonEvent&)> _eventListener;
    std::function<void(int, int)> _completeListener;
    std::vector<Texture2D*> _textures; // per atlas page, retained; null until loaded or when missing
    std::vector<bool> _textureTried;
};

} // namespace engine
