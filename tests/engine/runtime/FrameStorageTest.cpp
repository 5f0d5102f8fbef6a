// A steady frame reuses its storage, and the walks and caches that make that so keep their meaning.
// This program replaces the global operator new to count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/media/ParticleFileCache.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/CountingAllocator.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class Ticker : public Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;
};

Sprite* spriteOn(Texture2D* texture, float x, float y) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    return s;
}

TEST(FrameStorage, SteadyFrameOfABusySceneAllocatesNothing) {
    testing_support::Harness harness;
    Scene* scene = Scene::create();
    Texture2D* texture = Texture2D::createWithPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200), true);
    for (int layer = 0; layer < 3; ++layer) {
        Node* group = Node::create();
        scene->addChild(group, layer - 1);
        for (int i = 0; i < 40; ++i) {
            Sprite* s = spriteOn(texture, float(30 * i), float(100 * layer));
            group->addChild(s, i % 3 - 1);
            s->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
        }
    }
    LabelBMFont* label = LabelBMFont::create("x 1234567890", "art_0.fnt");
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* trail = ParticleSystem::create("effect/streak_3001.plist");
        ASSERT_NE(trail, nullptr);
        trail->setPosition(float(200 * i), 500.f);
        scene->addChild(trail);
    }
    Ticker* ticker = Ticker::create();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    ticker->schedule(&Ticker::tick, 0.1f);
    harness.runScene(scene);
    // Emitters fill up to their capacity and the scratch storage reaches its size.
    harness.step(240);

    counting_allocator::start();
    harness.step(60);
    counting_allocator::stop();
    EXPECT_EQ(counting_allocator::allocations.load(), 0u);
    EXPECT_EQ(ticker->updates, 301); // runScene steps one frame too
    EXPECT_GT(ticker->ticks, 25);
}

// Bullets, trails and coins enter with an update and an action and leave a frame later; once
// the counts are steady their scheduler and action bookkeeping comes from reused storage, and a
// node that comes back is updated and driven again like a new one.
TEST(FrameStorage, NodesThatComeAndGoEveryFrameReuseTheirBookkeeping) {
    testing_support::Harness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    Ticker* visitors[3];
    MoveBy* moves[3];
    for (int k = 0; k < 3; ++k) {
        visitors[k] = Ticker::create();
        visitors[k]->retain();
        moves[k] = MoveBy::create(10.f, Point(600.f, 0.f));
        moves[k]->retain();
    }
    auto cycle = [&] {
        for (int k = 0; k < 3; ++k) {
            visitors[k]->setPosition(0.f, 0.f);
            scene->addChild(visitors[k]);
            visitors[k]->scheduleUpdate();
            visitors[k]->runAction(moves[k]);
        }
        harness.step(1);
        for (int k = 0; k < 3; ++k)
            visitors[k]->removeFromParentAndCleanup(true);
    };
    for (int i = 0; i < 5; ++i)
        cycle();

    counting_allocator::start();
    for (int i = 0; i < 20; ++i)
        cycle();
    counting_allocator::stop();
    EXPECT_EQ(counting_allocator::allocations.load(), 0u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(visitors[k]->updates, 25);
        // Each visit restarted the move, which carried the node on during its frame.
        EXPECT_GT(visitors[k]->getPositionX(), 0.f);
        EXPECT_EQ(visitors[k]->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(visitors[k]->getScheduler()->isUpdateScheduled(visitors[k]));
        visitors[k]->release();
        moves[k]->release();
    }
}

// A node that reshapes the tree while a walk over its parent's children is under way.
class Meddler : public Node {
public:
    static Meddler* create(std::function<void()> onEnterHook) {
        auto* m = new Meddler();
        m->init();
        m->_hook = std::move(onEnterHook);
        m->autorelease();
        return m;
    }
    void onEnter() override {
        Node::onEnter();
        if (_hook) _hook();
    }

private:
    std::function<void()> _hook;
};

TEST(FrameStorage, WalksSurviveNestedWalksThatGrowAndReshapeTheTree) {
    testing_support::Harness harness;
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* removed = Node::create();
    Node* last = Node::create();
    // Looked at after they leave the tree.
    removed->retain();
    last->retain();
    // On entering, the first child adds many nodes to a running subtree (each of which enters
    // with a walk of its own) and takes a later sibling out.
    Meddler* first = Meddler::create([&] {
        for (int i = 0; i < 300; ++i) {
            Node* deep = Node::create();
            deep->addChild(Node::create());
            other->addChild(deep);
        }
        parent->removeChild(removed);
    });
    scene->addChild(other);
    parent->addChild(first);
    parent->addChild(removed);
    parent->addChild(last);
    scene->addChild(parent);
    harness.runScene(scene);

    EXPECT_TRUE(first->isRunning());
    EXPECT_TRUE(last->isRunning()) << "the walk went on past the change";
    EXPECT_EQ(removed->getParent(), nullptr);
    ASSERT_EQ(other->getChildrenCount(), 300u);
    for (Node* deep : other->getChildren()) {
        EXPECT_TRUE(deep->isRunning());
        EXPECT_TRUE(deep->getChildren().at(0)->isRunning());
    }
    harness.step(2);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(last->isRunning());
    removed->release();
    last->release();
}

class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({_dir.path() + "/"});
        ParticleFileCache::destroyInstance();
    }
    void TearDown() override {
        ParticleFileCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::getInstance()->purgeCachedEntries();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(_dir.file(name), std::ios::binary) << text;
    }
    static std::string emitter(int maxParticles, const std::string& texture) {
        return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(maxParticles) +
               "</integer><key>particleLifespan</key><real>1</real><key>textureFileName</key><string>" +
               texture + "</string></dict></plist>";
    }
    testing_support::TempDir _dir;
};

TEST_F(ParticleFiles, EmittersOfOneFileShareItsSettingsAndALiveTexture) {
    // A 1 x 1 opaque PNG.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    std::ofstream(_dir.file("dot.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    write("trail.plist", emitter(7, "dot.png"));

    ParticleSystem* a = ParticleSystem::create("trail.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getConfig().maxParticles, 7);
    Texture2D* firstTexture = a->getTexture();

    // The file changes on disk: emitters keep the settings read first, until the cache is purged.
    write("trail.plist", emitter(9, "dot.png"));
    ParticleSystem* b = ParticleSystem::create("trail.plist");
    EXPECT_EQ(b->getConfig().maxParticles, 7);
    EXPECT_EQ(b->getTexture(), firstTexture);

    // Once no emitter holds the texture the texture cache may drop it; the next emitter loads it again.
    AutoreleasePool::getInstance()->clear();
    TextureCache::getInstance()->removeUnusedTextures();
    ParticleSystem* c = ParticleSystem::create("trail.plist");
    ASSERT_NE(c->getTexture(), nullptr);
    EXPECT_EQ(c->getTexture()->getPixelsWide(), 1);
    EXPECT_EQ(TextureCache::getInstance()->addImage("dot.png"), c->getTexture());

    ParticleFileCache::destroyInstance();
    EXPECT_EQ(ParticleSystem::create("trail.plist")->getConfig().maxParticles, 9);
    AutoreleasePool::getInstance()->clear();
}

TEST_F(ParticleFiles, ABadFileStaysAnEmptyEmitterEveryTime) {
    write("bad.plist", "<plist><dict><key>maxParticles</key><real>5");
    for (int i = 0; i < 2; ++i) {
        ParticleSystem* p = ParticleSystem::create("bad.plist");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getConfig().maxParticles, 0);
        p->update(0.5f);
        EXPECT_EQ(p->getParticleCount(), 0u);
    }
    AutoreleasePool::getInstance()->clear();
}

} // namespace
