#pragma once

#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

// A running root with one child node, stepped frame by frame at 60 fps through the
// director's action manager, with the end-of-frame autorelease drain.
class ActionFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        root = engine::Node::create();
        root->retain();
        root->onEnter();
        node = engine::Node::create();
        root->addChild(node);
        engine::AutoreleasePool::getInstance()->clear();
    }

    void TearDown() override {
        root->onExit();
        root->cleanup();
        root->release();
        engine::AutoreleasePool::getInstance()->clear();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            engine::Director::getInstance()->getActionManager()->update(kDt);
            engine::AutoreleasePool::getInstance()->clear();
        }
    }

    // Steps until the node has no running action (or the limit); answers the frame count.
    int framesUntilIdle(engine::Node* n, int limit = 10000) {
        int start = frame;
        while (n->getNumberOfRunningActions() > 0 && frame - start < limit)
            frames(1);
        return frame - start;
    }

    engine::Node* root = nullptr;
    engine::Node* node = nullptr;
    int frame = 0;
};
