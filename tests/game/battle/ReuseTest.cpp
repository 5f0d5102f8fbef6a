// Removed coins and bullets are kept and used again: a reused one behaves as a new one, and a
// seeded run plays the same with reuse as without.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "BattleHarness.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Bullet.h"
#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"

using battle_test::BattleHarness;

namespace {

b2Body* bodyOf(engine::Node* node) {
    return ZoPhysics::sharedPhysics()->bodyOfNode(node);
}

// Everything about a coin that play or drawing can see, as text: node, body, pose, track.
std::string coinState(SpineModel* coin) {
    std::string s;
    // std::to_string keeps six decimals, so smaller differences do not show in the text.
    auto add = [&s](const char* name, double v) { s += std::string(name) + "=" + std::to_string(v) + " "; };
    add("x", coin->getPositionX());
    add("y", coin->getPositionY());
    add("rot", coin->getRotation());
    add("tag", coin->getTag());
    add("running", coin->isRunning());
    // A coin without a body leaves these entries out, so its text also differs from that of a coin
    // that has one.
    if (b2Body* body = bodyOf(coin)) {
        add("vx", body->GetLinearVelocity().x);
        add("vy", body->GetLinearVelocity().y);
        add("w", body->GetAngularVelocity());
        add("awake", body->IsAwake());
    }
    engine::SkeletonNode* skeleton = coin->getSkeleton();
    for (const engine::Bone& bone : skeleton->getSkeleton()->getBones()) {
        add("bx", bone.worldX);
        add("by", bone.worldY);
        add("ba", bone.a);
    }
    // One sign per slot, so an attachment left hidden or shown by the earlier use appears as a
    // difference.
    for (const engine::Slot& slot : skeleton->getSkeleton()->getSlots())
        s += slot.attachment ? "+" : "-";
    if (engine::TrackEntry* entry = skeleton->getCurrent(0)) add("time", entry->time);
    // A coin whose skeleton was not put back on the schedule would fly but stand frozen in its
    // pose.
    add("updating", skeleton->getScheduler()->isUpdateScheduled(skeleton));
    return s;
}

// Folds a value's bits into a running digest (FNV-1a).
void fold(std::uint64_t& digest, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Mixing in a byte before multiplying makes the result depend on the order of the bytes, so
    // the same values met in another order give another digest.
    for (std::size_t i = 0; i < size; ++i) {
        digest ^= bytes[i];
        digest *= 1099511628211ull;
    }
}
// Takes the bytes of the value as its type stores them, so a float and an int of equal value fold
// differently. Pass plain numbers, not structs, whose padding could hold anything.
template <class T> void fold(std::uint64_t& digest, T value) {
    fold(digest, &value, sizeof value);
}

// Three seeded stages of a held finger, with or without reuse: the stage results, and a digest of
// every frame's coins, bullets and enemy.
std::string playSeeded(bool reuse) {
    BattleHarness game(nullptr, 11);
    GameMainLayer* battle = game.battle();
    // Set before the first step, so the whole run plays under one setting.
    battle->setReuseRemoved(reuse);
    std::uint64_t digest = 1469598103934665603ull;
    std::string results;
    bool holding = false;
    int stages = 0;
    // Stops after three stages, or after 3600 frames if they do not end.
    for (int frame = 0; frame < 60 * 60 && stages < 3; ++frame) {
        const bool fighting = battle->getBattleState() == Fighting;
        if (fighting && !holding) {
            game.touchDown(game.firePoint());
            holding = true;
        } else if (!fighting && holding) {
            // The finger goes down when a fight begins and up when it ends, so one release stands
            // for one finished stage. Its state and gold are noted before the next step can change
            // them.
            game.touchUp(game.firePoint());
            holding = false;
            ++stages;
            results += "stage " + std::to_string(game.save()->getCurStage()) + " state " +
                       std::to_string(battle->getBattleState()) + " gold " +
                       std::to_string(battle->getStageGold()) + "; ";
        }
        game.answerPopups();
        game.step();
        // Read after the step, in list order, so a coin that is removed a frame late or listed in
        // another place changes the digest as well.
        for (SpineModel* coin : battle->getGoldDrops()) {
            fold(digest, coin->getPositionX());
            fold(digest, coin->getPositionY());
            fold(digest, coin->getRotation());
            fold(digest, coin->getTag());
        }
        for (Bullet* bullet : battle->getBullets()) {
            fold(digest, bullet->getPositionX());
            fold(digest, bullet->getPositionY());
            fold(digest, bullet->getSprite()->getRotation());
        }
        if (Enemy* enemy = battle->getEnemy()) fold(digest, enemy->getHp());
    }
    // The spare counts shrink to 0 or 1, enough to tell whether anything was kept. The caller cuts
    // the text at " spare" to compare the rest, so that word must stay behind the digest and
    // appear nowhere earlier.
    return results + "digest " + std::to_string(digest) + " spare coins " +
           std::to_string(battle->getSpareCoinCount() > 0) + " spare bullets " +
           std::to_string(battle->getSpareBulletCount() > 0);
}

// Runs the play in a child process of its own (a fresh physics world and caches) and answers what
// it printed.
std::string inChild(bool reuse) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    // The child gets a copy of this process as it is now, so the parent must not have started a
    // battle before.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string out = playSeeded(reuse);
        // A short or failed write turns into exit code 1, so the parent does not take cut text for
        // a result. The child leaves through _exit, which skips the exit handlers and buffered
        // output copied from the parent.
        const ssize_t written = ::write(pipeEnds[1], out.data(), out.size());
        ::_exit(written == ssize_t(out.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    // Reading ends when the last write end is closed, so the parent has to close its own first or
    // it would wait forever. The text is drained before waitpid, since a child blocked on a full
    // pipe would never exit.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed: " + out;
}

} // namespace

TEST(BattleReuse, AReusedCoinFliesTurnsAndExpiresAsANewOneBesideIt) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    // The hero and the obstacles are taken out of the way, which leaves the coins to their throw
    // alone.
    battle->getHero()->setPositionY(-1000.f);
    game.clearObstacles();
    battle->makeGoldDrops(1, kDropEnemyHit, battle->getEnemy());
    SpineModel* first = battle->getGoldDrops().back();
    game.step(40);
    // Marks the coin as run out after 40 frames of flight, so it goes to the spares with a used
    // pose, speed and track time.
    first->setTag(kDropExpired);
    game.step();
    ASSERT_EQ(battle->getSpareCoinCount(), 1u);

    // One spare for two coins: the first takes it and the second has to be built. Both go to the
    // end of the list, so the reused one is last but one.
    battle->makeGoldDrops(2, kDropEnemyHit, battle->getEnemy());
    SpineModel* reused = battle->getGoldDrops().at(battle->getGoldDrops().size() - 2);
    SpineModel* fresh = battle->getGoldDrops().back();
    ASSERT_EQ(reused, first);
    ASSERT_NE(fresh, first);
    // The same throw for both (the spill gives each its own).
    bodyOf(fresh)->SetLinearVelocity(bodyOf(reused)->GetLinearVelocity());
    int frames = 0;
    // The states are compared before each step, so the very first frame after the throw is covered
    // too.
    while (battle->getGoldDrops().contains(fresh) && frames < 300) {
        ASSERT_EQ(coinState(reused), coinState(fresh)) << "frame " << frames;
        game.step();
        ++frames;
    }
    EXPECT_FALSE(battle->getGoldDrops().contains(reused)) << "both expire on the same frame";
    // At 60 frames a second 2.3 s are 138 frames, and the removal takes one more.
    EXPECT_EQ(frames, 139) << "2.3 s, then removed on the next frame";
    EXPECT_EQ(battle->getSpareCoinCount(), 2u);
}

TEST(BattleReuse, AReusedBulletIsTheNewOnesTwinAndOnlyForItsWeapon) {
    BattleHarness game;
    GameMainLayer* battle = game.battle();
    game.clearObstacles();
    Attacker* hero = battle->getHero();
    battle->makeBullet(hero, 0.f);
    Bullet* first = battle->getBullets().back();
    // Leaves marks on the bullet that a new one would not have; the reuse must wipe both.
    first->setTag(42);
    first->setUserData(first);
    game.stepUntil([&] { return battle->getBullets().empty(); }, 300);
    ASSERT_EQ(battle->getSpareBulletCount(), 1u);

    // The same angle twice: the first call takes the spare bullet, the second builds one.
    battle->makeBullet(hero, 5.f);
    battle->makeBullet(hero, 5.f);
    Bullet* reused = battle->getBullets().at(0);
    Bullet* fresh = battle->getBullets().at(1);
    ASSERT_EQ(reused, first);
    // Stops as soon as one of the two leaves the list, since the pair can no longer be compared
    // then.
    for (int frame = 0; frame < 20 && battle->getBullets().size() == 2; ++frame) {
        EXPECT_EQ(reused->getPosition(), fresh->getPosition()) << frame;
        EXPECT_EQ(reused->getRotation(), fresh->getRotation()) << frame;
        EXPECT_EQ(reused->getSprite()->getRotation(), fresh->getSprite()->getRotation()) << frame;
        EXPECT_EQ(reused->getSprite()->getAnchorPoint(), fresh->getSprite()->getAnchorPoint()) << frame;
        EXPECT_EQ(reused->getTag(), fresh->getTag());
        EXPECT_EQ(reused->getUserData(), nullptr);
        EXPECT_EQ(reused->getPower(), fresh->getPower());
        game.step();
    }
    // Another weapon does not take this weapon's bullet.
    game.stepUntil([&] { return battle->getBullets().empty(); }, 300);
    const std::size_t spare = battle->getSpareBulletCount();
    battle->changeWeapon(3002);
    battle->makeBullet(hero, 0.f);
    EXPECT_NE(battle->getBullets().back()->getWeaponId(), 3001);
    // The spares of the former weapon stay untouched, so the new weapon's bullet was built and not
    // taken from them.
    EXPECT_EQ(battle->getSpareBulletCount(), spare);
}

TEST(BattleReuse, ASeededRunPlaysTheSameWithReuseAsWithout) {
    const std::string without = inChild(false);
    const std::string with = inChild(true);
    // Two runs that both gave "no pipe" would be equal as well, so a finished stage must show in
    // the text.
    EXPECT_NE(without.find("stage"), std::string::npos) << without;
    EXPECT_EQ(with.substr(0, with.find(" spare")), without.substr(0, without.find(" spare")));
    // Proves that the run with reuse really kept coins and bullets; without that the equal digests
    // would say nothing about reuse.
    EXPECT_NE(with.find("spare coins 1 spare bullets 1"), std::string::npos) << with;
    EXPECT_NE(without.find("spare coins 0 spare bullets 0"), std::string::npos) << without;
}
