#include <cstring>
#include <filesystem>
#include <fstream>

#include "DataFixture.h"

namespace {

using GameStaticTest = DataTest;

TEST_F(GameStaticTest, StageFlagsCountOnlyTheValueOne) {
    GameStatic* t = GameStatic::getInstance();
    struct Case {
        int stage;
        bool boss, interstitial, bird;
    } cases[] = {
        {1, false, false, true},
        {2, false, true, false}, // isBoss 2 is no boss
        {3, true, false, false}, // "1" as text and true are not the integer 1
        {99, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t->isBossStage(c.stage), c.boss) << c.stage;
        EXPECT_EQ(t->needShowInterstitialAds(c.stage), c.interstitial) << c.stage;
        EXPECT_EQ(t->showBird(c.stage), c.bird) << c.stage;
    }
    EXPECT_STREQ(t->getStageBgName(2), "bg/map_2.png");
    EXPECT_EQ(t->getStageBgName(99), nullptr);
}

TEST_F(GameStaticTest, WeaponAndHeroGetters) {
    GameStatic* t = GameStatic::getInstance();
    EXPECT_STREQ(t->getWeaponName(3002), "Burst");
    EXPECT_EQ(t->getWeaponUnloclStage(3010), 12);
    EXPECT_EQ(t->getWeaponType(3010), 2);
    EXPECT_EQ(t->getBulletType(3002), 3);
    EXPECT_TRUE(t->getWeaponBulletRotate(3001));
    EXPECT_FALSE(t->getWeaponBulletRotate(3002));
    EXPECT_DOUBLE_EQ(t->getWeaponOrigiPrice(3010), 2000);
    EXPECT_DOUBLE_EQ(t->getWeaponDropValue(3001), 1.5);
    EXPECT_EQ(t->getHitEffect(3002).size(), 2u);
    EXPECT_EQ(t->getHitEffect(3001).size(), 0u);
    EXPECT_STREQ(t->getRoleName(1004), "Di");
    EXPECT_EQ(t->getRoleUnloclStage(1006), 25);
}

TEST_F(GameStaticTest, UnknownWeaponReadsAsDefaults) {
    GameStatic* t = GameStatic::getInstance();
    EXPECT_EQ(t->getWeaponName(3999), nullptr);
    EXPECT_EQ(t->getWeaponType(3999), 0);
    EXPECT_FALSE(t->getWeaponBulletRotate(3999));
    EXPECT_TRUE(t->getHitEffect(3999).isNull());
    EXPECT_EQ(t->getHitEffect(3999).size(), 0u);
}

TEST_F(GameStaticTest, KeysIterateInAscendingOrder) {
    Json::Value::Members keys = GameStatic::getInstance()->weaponTable.getMemberNames();
    EXPECT_EQ(keys, (Json::Value::Members{"3001", "3002", "3010"}));
}

TEST_F(GameStaticTest, SkeletonNamesInOrder) {
    const Json::Value& names = GameStatic::getInstance()->spineCacheNames;
    ASSERT_EQ(names.size(), 18u);
    EXPECT_STREQ(names[0].asCString(), "goldDrop");
    EXPECT_STREQ(names[3].asCString(), "2001");
    EXPECT_STREQ(names[12].asCString(), "2010");
    EXPECT_STREQ(names[17].asCString(), "niao");
}

// Missing, empty and malformed tables, and values of the wrong type, never throw.
TEST_F(GameStaticTest, BadTablesReadLeniently) {
    GameStatic* t = GameStatic::getInstance();
    struct Case {
        const char* text;
    } cases[] = {{""},
                 {"[1, 2, 3]"},
                 {"{\"1\": 5}"},
                 {"{\"1\": {\"isBoss\": \"x\", \"monsterId\": 1e30}}"},
                 {"{ oops"}};
    for (const Case& c : cases) {
        Json::Reader reader;
        t->stageTable = Json::Value();
        reader.parse(c.text, t->stageTable, false);
        EXPECT_FALSE(t->isBossStage(1)) << c.text;
        EXPECT_EQ(t->getStageBgName(1), nullptr) << c.text;
        save()->baseInfo["curStage"] = 1;
        EXPECT_GE(save()->getCurEnemyId(), 0) << c.text;
        EXPECT_DOUBLE_EQ(save()->getCurEnemyHp(), 0.0) << c.text;
    }
    t->parseStaticJson(t->stageTable, "json/missing.json");
    EXPECT_TRUE(t->stageTable.isNull());
}

// A table nested past the reader's limit cannot be read at all: the load says which one, never throws.
TEST_F(GameStaticTest, DeeplyNestedTableStopsTheLoadNamingIt) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.file("json"));
    std::string here = __FILE__;
    const std::string fixtures = here.substr(0, here.rfind('/')) + "/fixtures/";
    std::filesystem::copy(fixtures + "json", assets.file("json"), std::filesystem::copy_options::recursive);
    std::ofstream(assets.file("json/weapon.json"))
        << "{\"3001\": " << std::string(1200, '[') << std::string(1200, ']') << "}";
    engine::FileUtils::getInstance()->setSearchPaths({assets.path() + "/"});
    GameStatic* t = GameStatic::getInstance();
    EXPECT_FALSE(t->loadConfigs());
    EXPECT_NE(t->getLoadError().find("json/weapon.json"), std::string::npos) << t->getLoadError();
    EXPECT_TRUE(t->weaponTable.isNull());
    EXPECT_TRUE(t->heroTable.isObject()) << "the readable tables are still read";
    engine::FileUtils::getInstance()->setSearchPaths({fixtures});
    EXPECT_TRUE(t->loadConfigs());
    EXPECT_TRUE(t->getLoadError().empty());
}

} // namespace
