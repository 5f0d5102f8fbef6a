/*
 * Builds a tree of sprites and particle systems once, in the constructor, and draws it through a
 * given renderer on each call of frame. Drawing advances no particles and moves no sprites, so
 * repeated frames show the same content. The seed is set before the first position is drawn, which
 * makes the sprite layout repeatable.
 */
#pragma once

// A busy frame: 3000 sprites from four sheets and 20 particle systems, in the game's design
// resolution (1242 x 2208), seeded.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace busy_scene {

struct BusyScene {
    engine::Node* root = nullptr;
    std::size_t particles = 0;

    BusyScene() {
        engine::Random::seed(42);
        root = engine::Node::create();
        // This reference keeps the tree alive when the pool is cleared at the end of the
        // constructor; the destructor gives it back.
        root->retain();
        for (int sheet = 0; sheet < 4; ++sheet) {
            std::vector<std::uint8_t> px(256 * 256 * 4);
            for (std::size_t i = 0; i < px.size(); i += 4) {
                // Red tells the sheets apart (40, 90, 140, 190). A row is 1024 bytes, so i / 1024
                // is the row number, 0 to 255.
                px[i] = std::uint8_t(40 + sheet * 50), px[i + 1] = std::uint8_t(i / 1024), px[i + 2] = 128;
                px[i + 3] = (i / 4) % 7 == 0 ? 0 : 255;
            }
            engine::Texture2D* t = engine::Texture2D::createWithPixels(256, 256, std::move(px), true);
            engine::Node* layer = engine::Node::create();
            root->addChild(layer);
            for (int i = 0; i < 750; ++i) {
                // Picks one of four 64-pixel cells: i = 1 gives (64, 192), i = 2 gives (128, 128).
                // The largest offset, 192, plus 60 stays inside the 256-pixel sheet.
                float fx = float((i * 37) % 4) * 64.f, fy = float((i * 11) % 4) * 64.f;
                engine::Sprite* s = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
                    t, engine::Rect(fx, fy, 60, 60), i % 5 == 0, engine::Point(1, -1), engine::Size(64, 64)));
                s->setPosition(float(engine::Random::intInRange(0, 1242)),
                               float(engine::Random::intInRange(0, 2208)));
                s->setRotation(float(i % 360));
                s->setScale(0.8f + float(i % 5) * 0.1f);
                // The highest value is 180 + 74 = 254, so the cast never wraps.
                s->setOpacity(std::uint8_t(180 + i % 75));
                layer->addChild(s);
            }
        }
        engine::ParticleConfig c;
        c.maxParticles = 60;
        c.life = 1.f;
        c.lifeVariance = 0.2f;
        c.speed = 200;
        c.angleVariance = 180;
        c.startSize = 40;
        c.endSize = 10;
        c.blend = engine::BlendFunc::ADDITIVE;
        for (int i = 0; i < 20; ++i) {
            engine::ParticleSystem* p = engine::ParticleSystem::createWithConfig(c, nullptr);
            p->setPosition(float(60 * i), float(100 * i));
            root->addChild(p);
            // Ninety steps make 1.5 s, longer than the longest life of 1.2 s, so the count below
            // is taken after the first particles have run out.
            for (int f = 0; f < 90; ++f)
                p->update(1.f / 60.f);
            particles += p->getParticleCount();
        }
        engine::AutoreleasePool::getInstance()->clear();
    }
    ~BusyScene() { root->release(); }
    void frame(engine::Renderer& r) {
        r.beginFrame();
        root->visit(&r, engine::AffineTransform::identity());
        r.endFrame();
    }
};

} // namespace busy_scene
