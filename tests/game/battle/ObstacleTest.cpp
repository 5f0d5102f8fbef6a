/*
 * Drives obstacles and their teams through the shared battle fixture and checks what a player
 * would notice: damage stages, hit effects, collision rectangles, row and ring layout, and
 * movement. Teams are mostly built by makeTeam, which adds the members and then lays them out, so
 * tests start from a finished row. A node must hang on the stage before stepping can play its
 * actions and effects, while move() is called directly, one call per frame. Expected places are
 * worked out from the real sprite sizes and screen size, so they hold for other art or
 * resolutions.
 */
#include <cmath>

#include "BattleModelsFixture.h"
#include "Game/ScreenGameLayer/UI/MainLayer/ObstacleTeam.h"
#include "engine/scene/ParticleSystem.h"

using battle_test::BattleModels;
using engine::Point;
using engine::Rect;

namespace {
constexpr int kThrown = 3002; // particle hit effects
constexpr int kGun = 3001;    // frame-animation hit effects

// The side comes second here but third in ObstacleTeam::create, after the speed. They are plain
// ints, so a swap would compile without a word.
ObstacleTeam* makeTeam(int type, int side, std::initializer_list<int> ids, double hp = 20, int speed = 3) {
    ObstacleTeam* team = ObstacleTeam::create(type, speed, side);
    for (int id : ids)
        team->addTeamer(Obstacle::create(type, id, hp));
    // The layout needs the widths of the whole row, so it runs once after the last member is in.
    team->resetTeamersPos();
    return team;
}

// Counts the root itself as well as its descendants, at whatever depth an effect was attached.
std::size_t countParticles(engine::Node* root) {
    std::size_t n = dynamic_cast<engine::ParticleSystem*>(root) ? 1 : 0;
    for (engine::Node* child : root->getChildren())
        n += countParticles(child);
    return n;
}
} // namespace

TEST_F(BattleModels, ObstacleDamageStagesFollowTheHitPoints) {
    Obstacle* o = Obstacle::create(1, 2, 10);
    h.stage()->addChild(o);
    // Starts from 10 hit points: 10 - 4 = 6 gives stage 2, 6 - 4 = 2 gives stage 3, and 2 - 4
    // stops at 0 rather than going negative. The fourth step hits an obstacle already at 0 and
    // must change nothing.
    struct Step {
        double damage, hp;
        int stage;
    } steps[] = {{4, 6, 2}, {4, 2, 3}, {4, 0, 3}, {4, 0, 3}};
    for (const Step& s : steps) {
        o->loseHp(s.damage);
        EXPECT_DOUBLE_EQ(o->getHp(), s.hp);
        EXPECT_EQ(o->getDamageStage(), s.stage);
    }
    // The new stage shows from the next flight loop.
    o->stay();
    h.step();
    auto* cache = engine::SpriteFrameCache::getInstance();
    // The loop may stand on either of its two frames after the step, so both are accepted.
    bool showsStage3 = o->getBodySprite()->isFrameDisplayed(cache->findSpriteFrame("2_3_fly_1.png")) ||
                       o->getBodySprite()->isFrameDisplayed(cache->findSpriteFrame("2_3_fly_2.png"));
    EXPECT_TRUE(showsStage3);
}

TEST_F(BattleModels, ObstacleWithoutHitPointsIsWornOutNotBroken) {
    // Created with 0 hit points: a hit leaves it at 0 and at the last stage, so a stage taken from
    // the share of hit points left has to cope with a full value of 0.
    Obstacle* o = Obstacle::create(1, 1, 0);
    o->loseHp(5);
    EXPECT_DOUBLE_EQ(o->getHp(), 0);
    EXPECT_EQ(o->getDamageStage(), 3);
}

TEST_F(BattleModels, ObstacleShowsOneHitAtATime) {
    ObstacleTeam* team = makeTeam(1, 0, {3});
    team->setPosition(600, 1100);
    h.stage()->addChild(team);
    Obstacle* o = team->getTeamers()[0];
    o->playBeatenAnimation(kThrown);
    // The second hit lands while the first still shows and is dropped whole, which is why each
    // sound and the vibration are counted once below.
    o->playBeatenAnimation(kThrown);
    EXPECT_TRUE(o->isBeaten());
    EXPECT_EQ(h.effectCount("sound/obstacle_hitted.wav"), 1u);
    EXPECT_EQ(h.effectCount("sound/3002_hit.wav"), 1u);
    EXPECT_EQ(h.commandCount("vibrateShot"), 1u);
    EXPECT_TRUE(o->getBodySprite()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->findSpriteFrame("3_1_hit_1.png")));
    // One particle on the sprite, two of the weapon beside the team.
    EXPECT_EQ(countParticles(h.stage()), 3u);

    // The hit is over within 0.15 s, so the next one counts again. The effect counts are running
    // totals: obstacle_hitted goes from 1 to 2.
    h.stepSeconds(0.15);
    EXPECT_FALSE(o->isBeaten());
    o->playBeatenAnimation(kGun);
    EXPECT_EQ(h.effectCount("sound/obstacle_hitted.wav"), 2u);
    EXPECT_EQ(h.effectCount("sound/3001_hit.wav"), 1u);

    // Effects go when they have played: a long stage must not pile them up.
    h.stepSeconds(5);
    EXPECT_EQ(countParticles(h.stage()), 0u);
    // The particle count alone would miss emptied effect nodes left on the stage, so the stage's
    // children are counted too.
    EXPECT_EQ(h.stage()->getChildrenCount(), 1u) << "only the team is left";
}

TEST_F(BattleModels, RemovedObstacleTakesItsPendingCallWithIt) {
    ObstacleTeam* team = makeTeam(1, 0, {1, 2});
    h.stage()->addChild(team);
    Obstacle* o = team->getTeamers()[0];
    o->playBeatenAnimation(kGun);
    // The hit just played still has its end pending. Removing the obstacle now and stepping 0.5 s
    // passes the moment when that end would have come due.
    o->loseHp(100);
    team->removeTeamer(o);
    EXPECT_EQ(team->getTeamers().size(), 1u);
    // The removed obstacle is looked at before the stage steps on, and not after.
    EXPECT_EQ(o->getParent(), nullptr);
    h.stepSeconds(0.5);
    EXPECT_EQ(team->getTeamers()[0]->getObstacleId(), 2);
}

TEST_F(BattleModels, CollisionRectanglesInWorldCoordinates) {
    for (int type : {1, 3}) {
        engine::Node* panel = engine::Node::create();
        panel->setPosition(0, 100);
        h.stage()->addChild(panel);
        Obstacle* o = Obstacle::create(type, 1, 10);
        o->setPosition(500, 1000);
        panel->addChild(o);
        const engine::Size s = o->getContentSize();
        ASSERT_GT(s.width, 0.f);
        // Type 3 is anchored at its centre, type 1 at its right edge. With a width of 100 the left
        // side is 450 or 400, and the rectangle covers 70 from there, not the full width. The 1100
        // below is the panel's 100 plus the obstacle's 1000.
        float left = type == 3 ? 500 - 0.5f * s.width : 500 - s.width;
        EXPECT_EQ(o->getCollideRect(), Rect(left, 1100 - 0.5f * s.height, 0.7f * s.width, s.height)) << type;
    }
}

TEST_F(BattleModels, RowsEndAtTheTeamOriginAndOverlap) {
    ObstacleTeam* team = makeTeam(1, 0, {1, 2, 3});
    float width = 0;
    for (Obstacle* o : team->getTeamers())
        width += 0.7f * o->getContentSize().width;
    EXPECT_FLOAT_EQ(team->getConentWidth(), width);
    // Repeats the row's whole-number steps, which cut toward zero each time. With three shares of
    // 70.5 the start is -211.5, cut to -211, and the members land on -140, -69 and 1.
    int x = static_cast<int>(-width);
    for (Obstacle* o : team->getTeamers()) {
        x = static_cast<int>(x + 0.7f * o->getContentSize().width);
        EXPECT_FLOAT_EQ(o->getPositionX(), static_cast<float>(x));
        EXPECT_FLOAT_EQ(o->getPositionY(), 0.f);
        EXPECT_EQ(o->getBodySprite()->getAnchorPoint(), Point(1, 0.5f));
    }
    // The cuts made left of zero move the row right by less than 1 each, and there are at most
    // three before the last member, hence the tolerance of 3.
    EXPECT_NEAR(team->getTeamers()[2]->getPositionX(), 0.f, 3.f);
}

TEST_F(BattleModels, TeamFacingPerArrangementAndSide) {
    // Flip and direction are listed apart because one does not give the other: type 2 on side 0 is
    // flipped yet still reports left, while type 4 on side 0 is flipped and goes right.
    struct Case {
        int type, side;
        bool flipped;
        MOVE_DIRECTION direction;
    } cases[] = {
        {1, 0, false, MOVE_DIRECTION_LEFT}, {2, 0, true, MOVE_DIRECTION_LEFT},
        {2, 1, false, MOVE_DIRECTION_LEFT}, {4, 0, true, MOVE_DIRECTION_RIGHT},
        {4, 1, false, MOVE_DIRECTION_LEFT}, {3, 0, false, MOVE_DIRECTION_LEFT},
    };
    for (const Case& c : cases) {
        ObstacleTeam* team = makeTeam(c.type, c.side, {1, 2});
        for (Obstacle* o : team->getTeamers())
            EXPECT_EQ(o->getBodySprite()->isFlipX(), c.flipped) << c.type << c.side;
        EXPECT_EQ(team->getMoveDirection(), c.direction) << c.type << c.side;
        if (c.type == 3) {
            for (Obstacle* o : team->getTeamers())
                EXPECT_EQ(o->getPosition(), Point()) << "the ring is not a row";
        }
    }
}

TEST_F(BattleModels, MovingTeamsTurnAtTheScreenEdges) {
    const float w = screenWidth();
    ObstacleTeam* team = makeTeam(1, 0, {1, 2});
    const float cw = team->getConentWidth();
    team->setPosition(w, 1104);
    h.stage()->addChild(team);
    team->move();
    EXPECT_FLOAT_EQ(team->getPositionX(), w - 3);
    EXPECT_EQ(team->getMoveDirection(), MOVE_DIRECTION_LEFT);
    int frames = 0;
    // The frame limit ends the loop if the team never turns.
    while (team->getMoveDirection() == MOVE_DIRECTION_LEFT && frames < 1000) {
        team->move();
        ++frames;
    }
    // The row reaches back from its origin by its content width, so it turns when one more step of
    // 3 would bring its left end to 0 or past it. With a width of 140 it turns at an x above 140
    // and up to 143.
    EXPECT_LE(team->getPositionX() - 3 - cw, 0.f);
    EXPECT_GT(team->getPositionX() - 3 - cw, -3.f);
    EXPECT_TRUE(team->getTeamers()[0]->getBodySprite()->isFlipX());
    // Still heading right, the team is put on the right edge, where a single move must turn it and
    // undo the flip.
    team->setPositionX(w);
    team->move();
    EXPECT_EQ(team->getMoveDirection(), MOVE_DIRECTION_LEFT);
    EXPECT_FALSE(team->getTeamers()[0]->getBodySprite()->isFlipX());

    // These arrangements do not travel by move(), so the call must leave them where they are.
    for (int type : {2, 3}) {
        ObstacleTeam* still = makeTeam(type, 1, {1});
        still->setPosition(300, 300);
        still->move();
        EXPECT_EQ(still->getPosition(), Point(300, 300)) << type;
    }
}

TEST_F(BattleModels, SwingingTeamsGoInAndBack) {
    const float w = screenWidth(), hgt = screenHeight();
    for (int side : {0, 1}) {
        ObstacleTeam* team = makeTeam(2, side, {1, 2});
        const float cw = team->getConentWidth();
        // On side 0 the row's left end rests on the screen's left edge; on side 1 a fifth of the
        // row hangs over the right edge.
        Point home = side == 0 ? Point(cw, 0.7f * hgt) : Point(w + 0.2f * cw, 0.7f * hgt);
        Point in =
            side == 0 ? Point(0.5f * w + 0.5f * cw, 0.54f * hgt) : Point(0.5f * w + 0.65f * cw, 0.47f * hgt);
        team->setPosition(home);
        h.stage()->addChild(team);
        team->startType2Act();
        // One swing takes 3 s, the way in ending at 1.5 s. The steps look at 1.5, 2.5, 2.95 and
        // 4.5 s, the last being the inner point again one swing later.
        h.stepSeconds(1.5);
        EXPECT_NEAR(team->getPositionX(), in.x, 1.f) << side;
        EXPECT_NEAR(team->getPositionY(), in.y, 1.f) << side;
        h.stepSeconds(1.0);
        EXPECT_NEAR(team->getPositionY(), 0.5f * (in.y + home.y), 0.1f * hgt) << side;
        // Nearly home at the end of the move back.
        h.stepSeconds(0.45);
        EXPECT_NEAR(team->getPositionX(), home.x, 0.1f * std::fabs(in.x - home.x)) << side;
        EXPECT_NEAR(team->getPositionY(), home.y, 0.1f * std::fabs(in.y - home.y)) << side;
        h.stepSeconds(1.55);
        EXPECT_NEAR(team->getPositionX(), in.x, 1.f) << "the next swing" << side;
    }
}

TEST_F(BattleModels, RingPositionsPerArcAndSize) {
    // Close to the cosine and sine of 20 degrees but not equal to them. With a radius of 200 the
    // exact sine would shift y by about 0.03, far beyond the 1e-3 allowed below.
    const float R = 200, c = 0.9397531f, s = 0.34185383f;
    struct Member {
        float rotation, x, y;
    };
    // For the left pair the numbers are x = 200 - 187.95 = 12.05 and y = 50 - 68.37 = -18.37 or 50
    // + 68.37 = 118.37. The right arc mirrors x to -12.05 and has no offset of 50. Four members
    // get no places on the arc and stay unrotated at the origin.
    struct Case {
        CirclePos arc;
        std::vector<Member> members;
    } cases[] = {
        {kCirclePosLeft, {{-90, 0, 50}}},
        {kCirclePosLeft, {{-110, R - R * c, 50 - R * s}, {-70, R - R * c, 50 + R * s}}},
        {kCirclePosLeft, {{-110, R - R * c, 50 - R * s}, {-90, 0, 50}, {-70, R - R * c, 50 + R * s}}},
        {kCirclePosRight, {{90, 0, 0}}},
        {kCirclePosRight, {{110, R * c - R, -R * s}, {70, R * c - R, R * s}}},
        {kCirclePosRight, {{110, R * c - R, -R * s}, {90, 0, 0}, {70, R * c - R, R * s}}},
        {kCirclePosLeft, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {kCirclePosRight, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& k : cases) {
        ObstacleTeam* team = ObstacleTeam::create(3, 3, k.arc == kCirclePosLeft ? 0 : 1);
        for (std::size_t i = 0; i < k.members.size(); ++i)
            team->addTeamer(Obstacle::create(3, 1 + int(i), 10));
        team->resetTeamersPos();
        // Comes after the reset, which leaves a type 3 team's members at the origin.
        team->makeCirlePos(R, k.arc);
        for (std::size_t i = 0; i < k.members.size(); ++i) {
            Obstacle* o = team->getTeamers()[i];
            SCOPED_TRACE(testing::Message()
                         << "arc " << k.arc << ", " << k.members.size() << " members, #" << i);
            EXPECT_FLOAT_EQ(o->getRotation(), k.members[i].rotation);
            EXPECT_NEAR(o->getPositionX(), k.members[i].x, 1e-3);
            EXPECT_NEAR(o->getPositionY(), k.members[i].y, 1e-3);
        }
    }
}
