/*
 * Checks the wrapper around a skeleton: playing and queueing animations, completion and event
 * callbacks, boxes and slot corners, blinking and tint. SetUp registers the "hero" test skeleton
 * in the cache and runs a scene whose receiver is the parent of the models. The harness then steps
 * time, and the callbacks write lines into the receiver's log, which the tests compare as a whole.
 * Because of that the step lengths matter: they are chosen to fall between the ends of the
 * animations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "support/Harness.h"

using engine::Point;
using engine::Rect;

namespace {

// A receiver in the game's style: the dog goes back to "stay" after anything else.
class Receiver : public engine::Node {
public:
    // The new node is autoreleased, so it must be given a parent before the pool is drained; SetUp
    // adds it to the scene at once.
    static Receiver* create() {
        auto* r = new Receiver();
        r->init();
        r->autorelease();
        return r;
    }
    void aDogOver(SpineModel* model, const std::string& name) {
        log.push_back("over " + name);
        // Without the check for "stay" the looping animation would be started afresh at the end of
        // each of its loops.
        if (name != "stay") model->playAnimation(0, "stay", true);
    }
    void eventTrigger(SpineModel* model, const std::string& name, int i, float f, const std::string& s) {
        EXPECT_NE(model, nullptr);
        // The float is cut to three characters: 0.5 prints as "0.500000" and is logged as "0.5".
        log.push_back("event " + name + " " + std::to_string(i) + " " + std::to_string(f).substr(0, 3) + " " +
                      s);
    }
    std::vector<std::string> log;
};

class SpineModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search path comes first, because the cache looks the skeleton up by its bare name.
        engine::FileUtils::getInstance()->addSearchPath(std::string(SWINGSHOT_TEST_FIXTURES) + "/skeleton");
        engine::SkeletonDataCache::getInstance()->addSkeletonData("hero", 1.f);
        scene = engine::Scene::create();
        receiver = Receiver::create();
        scene->addChild(receiver);
        harness.runScene(scene);
    }
    SpineModel* makeModel() {
        SpineModel* m = SpineModel::createWithFileName("hero", "default", true);
        // A null model is passed on to the test, which can then fail on its own check.
        if (m) receiver->addChild(m);
        return m;
    }
    testing_support::Harness harness;
    engine::Scene* scene = nullptr;
    Receiver* receiver = nullptr;
};

} // namespace

TEST_F(SpineModelTest, WrapsOneSkeletonAndKeepsAZeroContentSize) {
    SpineModel* m = makeModel();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getChildrenCount(), 1u);
    EXPECT_EQ(m->getChildren().front(), m->getSkeleton());
    EXPECT_EQ(m->getContentSize(), engine::Size());
    EXPECT_FLOAT_EQ(m->getSpineScale(), 1.f);
    m->setSpineScale(2.f);
    EXPECT_FLOAT_EQ(m->getSpineScale(), 2.f);
}

TEST_F(SpineModelTest, TimeWithAnimationName) {
    SpineModel* m = makeModel();
    struct Case {
        const char* name;
        float seconds;
    };
    // Names that the skeleton does not have answer 0 seconds instead of failing.
    for (const Case& c :
         {Case{"stay", 1.f}, Case{"hit", 0.5f}, Case{"swap", 0.2f}, Case{"missing", 0.f}, Case{"", 0.f}})
        EXPECT_FLOAT_EQ(m->getTimeWithAnimationName(c.name), c.seconds) << c.name;
}

// The looping "stay" reports at every loop and is ignored; "hit" once, then the callback's "stay"
// starts on the next frame.
TEST_F(SpineModelTest, CompletionCallbackAtEveryLoopAndOnceForASinglePlay) {
    SpineModel* m = makeModel();
    m->setCompleteListener(receiver, &Receiver::aDogOver);
    m->playAnimation(0, "stay", true);
    // "stay" lasts 1 s, so 2.1 s hold two loop ends and stop well short of a third.
    harness.stepSeconds(2.1);
    EXPECT_EQ(receiver->log, (std::vector<std::string>{"over stay", "over stay"}));
    receiver->log.clear();
    m->playAnimation(0, "hit", false);
    // "hit" ends at 0.5 s and the callback starts "stay" during these steps. The remaining 0.05 s
    // are too short for a loop end, so the log holds one line and the track time is still small.
    harness.stepSeconds(0.55);
    EXPECT_EQ(receiver->log, (std::vector<std::string>{"over hit"}));
    engine::TrackEntry* entry = m->getSkeleton()->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation->getName(), "stay");
    EXPECT_LT(entry->time, 0.1f);
}

TEST_F(SpineModelTest, EventCallbackGetsTheEventsValues) {
    SpineModel* m = makeModel();
    m->setEventListener(receiver, &Receiver::eventTrigger);
    m->playAnimation(0, "hit", false);
    harness.stepSeconds(0.3);
    // The second event carries no values of its own, so it reports zeros and a blank text, which
    // leaves the space at the end of its line.
    EXPECT_EQ(receiver->log, (std::vector<std::string>{"event boom 3 0.5 bang", "event step 0 0.0 "}));
}

TEST_F(SpineModelTest, RemovedCompletionListenerIsNotCalled) {
    SpineModel* m = makeModel();
    m->setCompleteListener(receiver, &Receiver::aDogOver);
    m->removeCompleteListener();
    m->playAnimation(0, "hit", false);
    // Twice the length of "hit", so its end has certainly passed.
    harness.stepSeconds(1.0);
    EXPECT_TRUE(receiver->log.empty());
}

TEST_F(SpineModelTest, AddedAnimationFollowsWithoutDelay) {
    SpineModel* m = makeModel();
    m->playAnimation(0, "hit", false);
    // Queued rather than played: "hit" runs its 0.5 s first, and at 0.6 s the track has moved on
    // to "stay".
    m->addAnimation(0, "stay", true);
    harness.stepSeconds(0.6);
    EXPECT_EQ(m->getSkeleton()->getCurrent(0)->animation->getName(), "stay");
}

TEST_F(SpineModelTest, BoundingBoxInTheModelsCoordinates) {
    SpineModel* m = makeModel();
    // Position and scale must leave no trace in the box. In the parent's coordinates the left edge
    // would be 100 - 3 * 32 = 4, while the model's own value is -32.
    m->setPosition(100.f, 200.f);
    m->setScale(3.f);
    Rect box = m->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), -32.f, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 8.f, 1e-3f);
    EXPECT_NEAR(box.size.width, 104.f, 1e-3f);
    EXPECT_NEAR(box.size.height, 152.f, 1e-3f);
}

TEST_F(SpineModelTest, WorldLeftDownPointOfASlot) {
    // A holder away from the origin shows that the whole chain of parents counts, not just the
    // model's own position.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(300.f, 400.f);
    receiver->addChild(holder);
    SpineModel* m = SpineModel::createWithFileName("hero", "default", true);
    holder->addChild(m);
    m->setPosition(10.f, 20.f);
    m->setScale(2.f);
    // The corner is scaled by 2 and then moved by both positions: for "body" x = 300 + 10 - 64 =
    // 246 and y = 400 + 20 + 64 = 484. Slots without a region to measure answer (0, 0).
    struct Case {
        const char* slot;
        Point expected;
    };
    const Case cases[] = {
        {"body", {300.f + 10.f - 64.f, 400.f + 20.f + 64.f}}, // region corner (-32, 32)
        {"arm", {310.f + 2.f * 56.f, 420.f + 2.f * 64.f}},    // on a bone turned 90 degrees
        {"empty", {0.f, 0.f}},                                // no attachment
        {"cape", {0.f, 0.f}},                                 // a mesh: not a region
        {"nothing", {0.f, 0.f}},                              // no such slot
    };
    for (const Case& c : cases) {
        Point p = m->getWorldLeftDownPonit(c.slot);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.slot;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.slot;
    }
    // Once an animation hides the head, its slot answers (0, 0).
    EXPECT_NE(m->getWorldLeftDownPonit("head"), Point(0.f, 0.f));
    m->playAnimation(0, "hit", false);
    // Stops at 0.45 s, inside the 0.5 s of "hit", while the head is still hidden.
    harness.stepSeconds(0.45);
    EXPECT_EQ(m->getWorldLeftDownPonit("head"), Point(0.f, 0.f));
}

// A skeleton that cannot be read still gives a model, so callers that do not check stay safe.
TEST_F(SpineModelTest, MissingSkeletonGivesAnEmptyModel) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so it is taken off again before the list goes
    // away.
    engine::log::setSink([&](const std::string& l) { lines.push_back(l); });
    // Covers both ways of loading, from the cache and straight from the files.
    for (bool cached : {true, false}) {
        SpineModel* m = SpineModel::createWithFileName("no_such_skeleton", "default", cached);
        ASSERT_NE(m, nullptr);
        receiver->addChild(m);
        m->playAnimation(0, "stay", true);
        m->setCompleteListener(receiver, &Receiver::aDogOver);
        harness.step(3);
        EXPECT_EQ(m->getTimeWithAnimationName("stay"), 0.f);
        EXPECT_EQ(m->getBoundingBox().size, engine::Size());
        EXPECT_EQ(m->getWorldLeftDownPonit("body"), Point(0.f, 0.f));
    }
    engine::log::setSink(nullptr);
    EXPECT_FALSE(lines.empty());
    EXPECT_TRUE(receiver->log.empty());
}

TEST_F(SpineModelTest, UncachedModelReadsTheFiles) {
    // Without the cache the name is a path to the files, less their extension, and not a key.
    SpineModel* m = SpineModel::createWithFileName(std::string(SWINGSHOT_TEST_FIXTURES) + "/skeleton/hero",
                                                   "default", false);
    ASSERT_NE(m, nullptr);
    // Different data objects show that the model read the files itself and did not pick up the
    // cached "hero".
    EXPECT_NE(m->getSkeleton()->getSkeleton()->getData(),
              engine::SkeletonDataCache::getInstance()->getSkeletonData("hero"));
    EXPECT_FLOAT_EQ(m->getTimeWithAnimationName("hit"), 0.5f);
}

TEST_F(SpineModelTest, InvincibilityBlinksUntilSwitchedOff) {
    SpineModel* m = makeModel();
    m->setInvincibility(true);
    EXPECT_EQ(m->getSkeleton()->getNumberOfRunningActions(), 1u);
    bool hidden = false;
    // Watches frame by frame and remembers one hidden frame, since the skeleton may be visible
    // again by the end.
    for (int i = 0; i < 600; ++i) {
        harness.step(1);
        hidden = hidden || !m->getSkeleton()->isVisible();
    }
    EXPECT_TRUE(hidden);
    m->setInvincibility(false);
    EXPECT_EQ(m->getSkeleton()->getNumberOfRunningActions(), 0u);
    // The blink can be switched off while the skeleton is hidden, so stopping the action is not
    // enough and visibility has to be restored too.
    EXPECT_TRUE(m->getSkeleton()->isVisible());
}

TEST_F(SpineModelTest, ColorTintsTheSkeleton) {
    SpineModel* m = makeModel();
    // The color is set on the wrapper but has to reach the child skeleton, which does the drawing.
    m->setColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(m->getSkeleton()->getColor(), engine::Color3B(255, 0, 0));
}
