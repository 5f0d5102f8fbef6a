// The followers and the hand-out of the owned weapons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleHarness.h"

using battle_test::BattleHarness;

namespace {

// The edit keeps its own copies of the lists, so it can run after this function has returned. The
// weapon in use is chosen last, once the save owns it.
BattleHarness::SaveEdit owning(std::vector<int> heroes, std::vector<int> weapons, int weaponInUse) {
    return [=](GamePersistence* save) {
        for (int hero : heroes)
            save->getNewRole(hero);
        for (int weapon : weapons)
            save->getNewWeapon(weapon);
        save->changeWeapon(weaponInUse);
    };
}

// Weapons in the order of the followers' row, so a comparison also checks who carries which.
std::vector<int> followerWeapons(GameMainLayer* battle) {
    std::vector<int> weapons;
    for (Attacker* follower : battle->getFollowers())
        weapons.push_back(follower->getWeaponId());
    return weapons;
}

std::vector<int> followerIds(GameMainLayer* battle) {
    std::vector<int> ids;
    for (Attacker* follower : battle->getFollowers())
        ids.push_back(follower->getRoleId());
    return ids;
}

} // namespace

// The weapons are those added to the save; 3001 is handed out in some cases without being listed.
// The expected weapons follow the order of the row.
struct HandOut {
    std::vector<int> heroes;
    std::vector<int> weapons;
    int inUse;
    std::vector<int> expected;
};

// Spares go out from the highest id down, whatever order they were gained in, and the last one
// repeats when they run short. In the fourth case 3002 is in use, so 3003 and 3001 are spare and
// three followers get 3003, 3001, 3001. With no spare at all they carry the weapon in use.
const HandOut kHandOuts[] = {
    {{}, {}, 3001, {}},
    {{1002, 1003, 1004}, {3005}, 3001, {3005, 3005, 3005}},
    {{1002, 1003, 1004}, {}, 3001, {3001, 3001, 3001}},
    {{1002, 1003, 1004}, {3002, 3003}, 3002, {3003, 3001, 3001}},
    {{1003}, {3002, 3004, 3003}, 3001, {3004}},
};

// One game per case: each hand-out is a case of its own.
class BattleHandOut : public ::testing::TestWithParam<HandOut> {};

TEST_P(BattleHandOut, FollowersCarryTheBestSpareWeapons) {
    const HandOut& c = GetParam();
    BattleHarness game(owning(c.heroes, c.weapons, c.inUse));
    GameMainLayer* battle = game.battle();
    EXPECT_EQ(battle->getHero()->getWeaponId(), c.inUse);
    EXPECT_EQ(followerWeapons(battle), c.expected) << c.heroes.size() << " followers";
}

// Readable case names: "3followers_2spares_inUse3002".
std::string handOutName(const ::testing::TestParamInfo<HandOut>& info) {
    // Test names must be unique and hold only letters, digits and underscores. A new case with the
    // same two counts and the same weapon in use would clash with an old one.
    const HandOut& c = info.param;
    return std::to_string(c.heroes.size()) + "followers_" + std::to_string(c.weapons.size()) +
           "spares_inUse" + std::to_string(c.inUse);
}

INSTANTIATE_TEST_SUITE_P(Saves, BattleHandOut, ::testing::ValuesIn(kHandOuts), handOutName);

TEST(BattleRoster, FollowersWalkInFromTheRightInKeyOrder) {
    BattleHarness game(owning({1004, 1002}, {}, 3001));
    GameMainLayer* battle = game.battle();
    // 1004 was gained first, yet 1002 leads: the row goes by id and not by the order of buying.
    EXPECT_EQ(followerIds(battle), (std::vector<int>{1002, 1004}));
    const auto& followers = battle->getFollowers();
    EXPECT_FLOAT_EQ(followers[1]->getPositionX() - followers[0]->getPositionX(), 150.f);
    // The z order falls by one per place, so followers further back are drawn behind those ahead.
    EXPECT_EQ(followers[0]->getZOrder(), 4);
    EXPECT_EQ(followers[1]->getZOrder(), 3);
    EXPECT_EQ(followers[0]->getAttackerType(), kAttackerFollower);
}

// Buying a hero adds it behind the last shooter, then puts it in use: the former hero takes the
// newcomer's place in the row; weapons stay where they were.
TEST(BattleRoster, BoughtHeroJoinsThenSwapsWithTheHero) {
    BattleHarness game(owning({1002}, {3003}, 3001));
    GameMainLayer* battle = game.battle();
    Attacker* last = battle->getFollowers().back();
    const float lastX = last->getPositionX();
    // Behind depends on the way the last follower is walking, so its place and direction are read
    // before the newcomer arrives.
    const bool lastWalksLeft = last->getMoveDirection() == MOVE_DIRECTION_LEFT;

    game.save()->getNewRole(1005);
    battle->makeNewFollower(1005);
    ASSERT_EQ(battle->getFollowers().size(), 2u);
    Attacker* newcomer = battle->getFollowers().back();
    EXPECT_FLOAT_EQ(newcomer->getPositionX(), lastX + (lastWalksLeft ? 150.f : -150.f));
    EXPECT_EQ(newcomer->getZOrder(), last->getZOrder() - 1);
    // 3001 is in use and 3003 is the only spare, so both followers carry it.
    EXPECT_EQ(followerWeapons(battle), (std::vector<int>{3003, 3003}));

    battle->changeRole(1005);
    EXPECT_EQ(battle->getHero()->getRoleId(), 1005);
    EXPECT_EQ(game.save()->getCurHeroId(), 1005);
    // 1001, the former hero, now stands where 1005 stood. Weapons belong to the places: the hero's
    // place keeps 3001 and the row keeps its two 3003.
    EXPECT_EQ(followerIds(battle), (std::vector<int>{1002, 1001}));
    EXPECT_EQ(followerWeapons(battle), (std::vector<int>{3003, 3003}));
    EXPECT_EQ(battle->getHero()->getWeaponId(), 3001);

    // The hero already in use: nothing changes in the row.
    battle->changeRole(1005);
    EXPECT_EQ(followerIds(battle), (std::vector<int>{1002, 1001}));
}

TEST(BattleRoster, ChangingTheWeaponInUseRehandsTheRest) {
    BattleHarness game(owning({1002, 1003}, {3002, 3003}, 3001));
    GameMainLayer* battle = game.battle();
    // With 3001 in use the spares are 3003 and 3002. Once the hero takes 3003, the spares are 3002
    // and 3001, so both followers change weapons.
    EXPECT_EQ(followerWeapons(battle), (std::vector<int>{3003, 3002}));
    battle->changeWeapon(3003);
    EXPECT_EQ(battle->getHero()->getWeaponId(), 3003);
    EXPECT_EQ(game.save()->getCurWeaponId(), 3003);
    EXPECT_EQ(followerWeapons(battle), (std::vector<int>{3002, 3001}));
}

TEST(BattleRoster, WeaponOwner) {
    BattleHarness game(owning({1002, 1003}, {3004}, 3001));
    GameMainLayer* battle = game.battle();
    EXPECT_EQ(battle->getWeaponOwnerId(3001), 1001);
    EXPECT_EQ(battle->getWeaponOwnerId(3004), 1002); // carried by both followers: the first
    // A weapon that nobody carries answers 0 instead of an id.
    EXPECT_EQ(battle->getWeaponOwnerId(3012), 0);
}

TEST(BattleRoster, SpeedFollowsTheSpeedBuff) {
    BattleHarness game(owning({1002}, {}, 3001));
    GameMainLayer* battle = game.battle();
    for (int i = 0; i < 10; ++i)
        game.save()->lvUpBuff("speedBuffLevel");
    // The levels are raised in the save; this call then brings the new speed to the hero and the
    // followers alike.
    battle->updateAttackSpeed();
    EXPECT_FLOAT_EQ(battle->getHero()->getSpeed(), 13.f);
    EXPECT_FLOAT_EQ(battle->getFollowers().front()->getSpeed(), 13.f);
}
