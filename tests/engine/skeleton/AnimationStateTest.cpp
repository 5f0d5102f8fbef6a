#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/skeleton/AnimationState.h"

using namespace engine;

namespace {

// A skeleton and its state on the fixture, with a log of what was delivered.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = skeleton_test::loadHero();
        ASSERT_NE(data, nullptr);
        skeleton = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
        state->setListener(
            [this](AnimationState* s, int track, AnimationEventType type, const SkeletonEvent* e, int loops) {
                // The name is read from the track at the moment of delivery, so it belongs to
                // whichever entry is current then, and "?" stands for an empty track.
                TrackEntry* entry = s->getCurrent(track);
                std::string anim = entry && entry->animation ? entry->animation->getName() : "?";
                if (type == AnimationEventType::Event)
                    delivered.push_back("event " + e->name() + " " + e->stringValue);
                else
                    delivered.push_back("complete " + anim + " " + std::to_string(loops));
                // Called after the line is recorded, so the delivery that triggers a change is
                // itself in the log.
                if (onDeliver) onDeliver(type, e);
            });
    }
    void TearDown() override {
        // The state and the skeleton were built on the data, so they go first. The data is null
        // when loading failed in SetUp.
        state.reset();
        skeleton.reset();
        if (data) data->release();
    }
    // One frame in the skeleton node's order.
    void frame(float dt) {
        state->update(dt);
        // Returns the number of events due in this frame, which is what the trigger call below
        // needs.
        int n = wy_spAnimationState_apply(state.get(), skeleton.get());
        skeleton->updateWorldTransform();
        // Comes last, so handlers find the skeleton already posed, and a change they make shows
        // from the next frame on.
        wy_spAnimationState_eventTrigger(state.get(), n);
    }
    void play(float seconds, float dt = 1.f / 60.f) {
        // Rounds to whole frames; plain truncation could lose one when the division comes out just
        // below an integer. For example, 3.25 s at 1/60 gives 195 frames.
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            frame(dt);
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& d : delivered)
            n += d.rfind(prefix, 0) == 0;
        return n;
    }

    SkeletonData* data = nullptr;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> delivered;
    std::function<void(AnimationEventType, const SkeletonEvent*)> onDeliver;
};

} // namespace

TEST_F(StateTest, LoopingAnimationCompletesAtEveryLoop) {
    ASSERT_NE(state->setAnimationByName(0, "stay", true), nullptr);
    // Long enough for three loops, and it stops before the fourth one reaches its event.
    play(3.25f);
    std::vector<std::string> expected = {"event step ",     "complete stay 1", "event step ",
                                         "complete stay 2", "event step ",     "complete stay 3"};
    EXPECT_EQ(delivered, expected);
}

// Events come before the completion check of the same frame; a single play completes once.
TEST_F(StateTest, SinglePlayDeliversEventsThenOneCompletion) {
    state->setAnimationByName(0, "hit", false);
    // Runs well past the end of "hit", so a completion repeated in later frames would show up.
    play(2.f);
    std::vector<std::string> expected = {"event boom bang", "event step ", "event step end",
                                         "complete hit 1"};
    EXPECT_EQ(delivered, expected);
}

TEST_F(StateTest, EventValuesDefaultFromTheDefinition) {
    state->setAnimationByName(0, "hit", false);
    // Keeps copies, so the values can be checked after the delivery is over.
    std::vector<SkeletonEvent> seen;
    onDeliver = [&](AnimationEventType type, const SkeletonEvent* e) {
        if (type == AnimationEventType::Event) seen.push_back(*e);
    };
    play(0.3f);
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].name(), "boom");
    EXPECT_EQ(seen[0].intValue, 3);            // the key's own value
    EXPECT_FLOAT_EQ(seen[0].floatValue, 0.5f); // the definition's
}

// A handler that starts another animation ends the track's delivery for that frame; the new
// animation starts at the next step.
TEST_F(StateTest, HandlerThatStartsAnotherAnimationStopsTheFramesDelivery) {
    state->setAnimationByName(0, "hit", false);
    onDeliver = [&](AnimationEventType type, const SkeletonEvent* e) {
        if (type == AnimationEventType::Event && e->name() == "boom")
            state->setAnimationByName(0, "stay", true);
    };
    play(0.3f);
    // "hit" also has a step event within the first 0.3 s; it must not arrive once the handler has
    // replaced the animation.
    std::vector<std::string> expected = {"event boom bang"};
    EXPECT_EQ(delivered, expected);
    TrackEntry* entry = state->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation->getName(), "stay");
    // Started after the frame ended; "stay" is posed from the setup pose of that frame on.
    play(0.7f);
    EXPECT_EQ(count("event step"), 1); // stay's own at 0.5, never hit's
    // "stay" began during the first stretch, so it has run for less than the second played in
    // total and has not finished a loop.
    EXPECT_EQ(count("complete"), 0);
}

// The completion goes to the entry's handler first; replacing the entry there skips the state's.
TEST_F(StateTest, EntryHandlerReplacingTheEntrySkipsTheStateHandler) {
    TrackEntry* hit = state->setAnimationByName(0, "hit", false);
    int entryCompletions = 0;
    hit->listener = [&](AnimationState* s, int, AnimationEventType type, const SkeletonEvent*, int) {
        // The entry's handler gets plain events too, and replacing the animation on the first of
        // those would keep "hit" from completing.
        if (type != AnimationEventType::Complete) return;
        ++entryCompletions;
        s->setAnimationByName(0, "stay", true);
    };
    play(0.6f);
    EXPECT_EQ(entryCompletions, 1);
    // The entry that completed is no longer on the track, so the state's listener is not told
    // about it.
    EXPECT_EQ(count("complete"), 0);
    EXPECT_EQ(state->getCurrent(0)->animation->getName(), "stay");
}

TEST_F(StateTest, TriggerDeliversOnlyTheCountGiven) {
    state->setAnimationByName(0, "hit", false);
    // The steps are called by hand here, because frame() always passes on the full count.
    state->update(0.3f);
    int n = wy_spAnimationState_apply(state.get(), skeleton.get());
    // One step of 0.3 s passes both boom and the first step event.
    EXPECT_EQ(n, 2);
    wy_spAnimationState_eventTrigger(state.get(), 1);
    std::vector<std::string> expected = {"event boom bang"};
    EXPECT_EQ(delivered, expected);
}

TEST_F(StateTest, QueuedAnimationFollowsTheCurrentOne) {
    state->setAnimationByName(0, "hit", false);
    ASSERT_NE(state->addAnimationByName(0, "stay", true, 0.f), nullptr);
    // "hit" is still playing at 0.45 s and over by 0.65 s, so the two checks lie on either side of
    // the change.
    play(0.45f);
    EXPECT_EQ(state->getCurrent(0)->animation->getName(), "hit");
    play(0.2f);
    EXPECT_EQ(count("complete hit"), 1);
    EXPECT_EQ(state->getCurrent(0)->animation->getName(), "stay");
}

// A queued animation starts where the one before it passed its start, so the queue keeps time: its
// clock, and so its events, run on from the moment it was due, not from the frame that took it over.
TEST_F(StateTest, QueuedAnimationCarriesTheTimeSinceItWasDue) {
    struct Case {
        float delay;
        int framesBefore; // frames of 0.35 s the first animation still plays
        float carried;
    } cases[] = {
        {0.f, 2, 0.2f},   // due when "hit" ends at 0.5 s; taken over at 0.7 s
        {0.1f, 1, 0.25f}, // due at 0.1 s; taken over at 0.35 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        state->clearTracks();
        state->setAnimationByName(0, "hit", false);
        ASSERT_NE(state->addAnimationByName(0, "stay", true, c.delay), nullptr);
        for (int i = 0; i < c.framesBefore; ++i)
            frame(0.35f);
        EXPECT_EQ(state->getCurrent(0)->animation->getName(), "hit");
        frame(0.35f);
        TrackEntry* stay = state->getCurrent(0);
        ASSERT_EQ(stay->animation->getName(), "stay");
        EXPECT_NEAR(stay->time, c.carried, 1e-4f);
        // Its step at 0.5 s of its own time falls in the next frame only because the carried time is kept.
        const int steps = count("event step");
        frame(0.35f);
        EXPECT_EQ(count("event step"), steps + 1);
    }
}

TEST_F(StateTest, MixBlendsFromThePreviousAnimation) {
    // The mix time belongs to this pair in this direction, from "stay" to "hit".
    state->setMix("stay", "hit", 0.2f);
    state->setAnimationByName(0, "stay", true);
    frame(0.5f);
    state->setAnimationByName(0, "hit", false);
    frame(0.1f);
    ASSERT_NE(state->getCurrent(0)->previous, nullptr);
    // hit scales the hip to 1.2 at 0.1 s; half mixed in from stay's 1.
    EXPECT_NEAR(skeleton->findBone("hip")->scaleX, 1.1f, 1e-3f);
    // 0.1 + 0.15 = 0.25 s is past the 0.2 s mix, so the previous entry must have been dropped.
    frame(0.15f);
    EXPECT_EQ(state->getCurrent(0)->previous, nullptr);
}

TEST_F(StateTest, UnknownNamesAndTracksChangeNothing) {
    state->setAnimationByName(0, "stay", true);
    EXPECT_EQ(state->setAnimationByName(0, "missing", true), nullptr);
    EXPECT_EQ(state->setAnimationByName(-1, "stay", true), nullptr);
    // Valid tracks run from 0 to kMaxTracks - 1, so this is the first index beyond the range.
    EXPECT_EQ(state->setAnimationByName(AnimationState::kMaxTracks, "stay", true), nullptr);
    EXPECT_EQ(state->addAnimationByName(0, "missing", true, 0.f), nullptr);
    // The failed calls above must leave the running animation in place.
    EXPECT_EQ(state->getCurrent(0)->animation->getName(), "stay");
    EXPECT_EQ(state->getCurrent(7), nullptr);
}

// An animation without keys: a single play completes once, a loop never (no completion storm).
TEST_F(StateTest, ZeroLengthAnimations) {
    SkeletonData* empty =
        SkeletonJson::readSkeletonData(R"({"animations": {"none": {}}})", nullptr, 1.f, "e.json");
    ASSERT_NE(empty, nullptr);
    Skeleton sk(empty);
    for (bool loop : {false, true}) {
        AnimationState s(empty);
        int completions = 0;
        s.setListener([&](AnimationState*, int, AnimationEventType type, const SkeletonEvent*, int) {
            completions += type == AnimationEventType::Complete;
        });
        s.setAnimationByName(0, "none", loop);
        for (int i = 0; i < 30; ++i) {
            s.update(1.f / 60);
            // Passes the count from apply straight to the trigger, as frame() does, but without
            // updating the world transform.
            s.eventTrigger(s.apply(sk));
        }
        // 30 frames are run, so a completion check that fired on every frame would give 30 instead
        // of one or none.
        EXPECT_EQ(completions, loop ? 0 : 1);
    }
}

TEST_F(StateTest, ClearingTracksFromAHandlerIsSafe) {
    state->setAnimationByName(0, "hit", false);
    state->setAnimationByName(1, "stay", true);
    // Empties both tracks while the first one is still delivering.
    onDeliver = [&](AnimationEventType, const SkeletonEvent*) { state->clearTracks(); };
    play(1.f);
    // Only the event whose handler cleared the tracks arrives: the rest of "hit" is dropped, and
    // "stay" on track 1 never gets to its own event.
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(state->getCurrent(0), nullptr);
}
