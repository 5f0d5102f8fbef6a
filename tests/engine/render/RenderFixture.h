#pragma once

#include <gtest/gtest.h>

#include "../media/MediaFixtures.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/scene/Node.h"

// The cleared surface.
constexpr engine::Color4B kNone = media_fixtures::kBlack;

// A 100 x 100 software surface, one design point per pixel, and a root node to draw.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() : surface(100, 100) {
        renderer.setDesignSize(engine::Size(100, 100));
        renderer.setBackend(&surface);
        root = engine::Node::create();
        root->retain();
    }
    ~RenderTest() override {
        root->release();
        engine::AutoreleasePool::getInstance()->clear();
    }
    void draw() {
        renderer.beginFrame();
        root->visit(&renderer, engine::AffineTransform::identity());
        renderer.endFrame();
    }
    // The pixel whose centre is design point (x + 0.5, y + 0.5), y up.
    engine::Color4B at(int x, int y) const {
        return surface.pixelAtDesignPoint(engine::Point(x + 0.5f, y + 0.5f));
    }
    void expectAt(int x, int y, engine::Color4B want, const std::string& what) const {
        engine::Color4B got = at(x, y);
        EXPECT_TRUE(media_fixtures::near(got, want))
            << what << " at (" << x << "," << y << "): got " << media_fixtures::str(got) << " want "
            << media_fixtures::str(want);
    }
    // Writes the surface for a look (set MEDIA_TEST_PNG_DIR).
    void dump(const std::string& name) const {
        if (const char* d = std::getenv("MEDIA_TEST_PNG_DIR"))
            surface.savePng(std::string(d) + "/" + name + ".png");
    }

    engine::SoftwareBackend surface;
    engine::Renderer renderer;
    engine::Node* root = nullptr;
};
