/*
 * Checks how the read-only game tables are loaded and queried: getters by stage, weapon and hero
 * id, the fallbacks for unknown ids and damaged rows, and the limits put on integers during
 * loading. GameStatic is one shared object, and several tests overwrite its tables or point the
 * search path to a temporary folder. That does not reach the next test, because the fixture's
 * SetUp sets the path and loads the tables again. Tests that need special tables write them as
 * files and call loadConfigs; one parses text straight into stageTable.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include "DataFixture.h"
#include "data/JsonRead.h"

namespace {

using GameStaticTest = DataTest;

TEST_F(GameStaticTest, StageFlagsCountOnlyTheValueOne) {
    GameStatic* t = GameStatic::getInstance();
    // Stage 99 stands for a stage the table does not know, which answers no to all three
    // questions.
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
    // An unknown stage gives a null pointer, not an empty string, so callers must test it before
    // using it as text.
    EXPECT_EQ(t->getStageBgName(99), nullptr);
}

// The expected values are those of the fixture tables, so an edit to the tables has to be matched
// here.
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
    // jsoncpp reports size 0 for null, so a loop over the effects of an unknown weapon simply does
    // nothing.
    EXPECT_EQ(t->getHitEffect(3999).size(), 0u);
}

TEST_F(GameStaticTest, KeysIterateInAscendingOrder) {
    Json::Value::Members keys = GameStatic::getInstance()->weaponTable.getMemberNames();
    // jsoncpp keeps object members sorted by key as text. That equals numeric order only while the
    // ids have the same number of digits: "999" would come after "3001".
    EXPECT_EQ(keys, (Json::Value::Members{"3001", "3002", "3010"}));
}

TEST_F(GameStaticTest, SkeletonNamesInOrder) {
    const Json::Value& names = GameStatic::getInstance()->spineCacheNames;
    // ASSERT stops the test here if the list is short; an index past the end would give null, on
    // which asCString fails.
    ASSERT_EQ(names.size(), 18u);
    EXPECT_STREQ(names[0].asCString(), "goldDrop");
    EXPECT_STREQ(names[3].asCString(), "2001");
    EXPECT_STREQ(names[12].asCString(), "2010");
    EXPECT_STREQ(names[17].asCString(), "niao");
}

// Missing, empty and malformed tables, and values of the wrong type, never throw.
TEST_F(GameStaticTest, BadTablesReadLeniently) {
    GameStatic* t = GameStatic::getInstance();
    // In turn: no text, an array as the root, a row that is a number, fields of the wrong type
    // with an id far beyond an int, and a syntax error.
    struct Case {
        const char* text;
    } cases[] = {{""},
                 {"[1, 2, 3]"},
                 {"{\"1\": 5}"},
                 {"{\"1\": {\"isBoss\": \"x\", \"monsterId\": 1e30}}"},
                 {"{ oops"}};
    for (const Case& c : cases) {
        Json::Reader reader;
        // Emptied first, so that a failed parse cannot leave the previous case's table in place.
        t->stageTable = Json::Value();
        // The result is ignored on purpose: the getters must cope with whatever a failed parse
        // leaves. The last argument only turns off the collecting of comments.
        reader.parse(c.text, t->stageTable, false);
        EXPECT_FALSE(t->isBossStage(1)) << c.text;
        EXPECT_EQ(t->getStageBgName(1), nullptr) << c.text;
        // The enemy getters find their row through the save's current stage, so it has to name the
        // row under test.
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
    // The other tables are copied unchanged, so weapon.json is the only one that can stop the
    // load.
    std::filesystem::copy(fixtures + "json", assets.file("json"), std::filesystem::copy_options::recursive);
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // loadConfigs reads it.
    std::ofstream(assets.file("json/weapon.json"))
        << "{\"3001\": " << std::string(1200, '[') << std::string(1200, ']') << "}";
    engine::FileUtils::getInstance()->setSearchPaths({assets.path() + "/"});
    GameStatic* t = GameStatic::getInstance();
    EXPECT_FALSE(t->loadConfigs());
    EXPECT_NE(t->getLoadError().find("json/weapon.json"), std::string::npos) << t->getLoadError();
    EXPECT_TRUE(t->weaponTable.isNull());
    EXPECT_TRUE(t->heroTable.isObject()) << "the readable tables are still read";
    // A second load with good tables must succeed and also clear the error text of the first.
    engine::FileUtils::getInstance()->setSearchPaths({fixtures});
    EXPECT_TRUE(t->loadConfigs());
    EXPECT_TRUE(t->getLoadError().empty());
}

// A hostile table's integers are brought within their bounds as the tables are read, so that the
// shop's "unlock level", the magazine and the formulas never run past the ends of an int; values in
// range keep their JSON type (a fractional lock level still never equals a stage).
TEST_F(GameStaticTest, HostileIntegersAreBroughtInWhenTheTablesAreRead) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.file("json"));
    std::ofstream(assets.file("json/weapon.json")) << R"({
        "3001": {"lockLevel": 2147483647, "powerMaxLevel": 2147483647, "bulletMaxLevel": -5,
                 "bulletBase": 2147483647, "bulletGrowth": 2147483647,
                 "dropBase": 2147483647, "dropGrowth": 2147483647, "dropMax": 2147483647},
        "3002": {"lockLevel": -2147483648, "bulletBase": -7, "dropMax": 1e300},
        "3003": {"lockLevel": 7.5, "powerMaxLevel": 40, "bulletBase": 30, "bulletGrowth": 4, "dropMax": 3},
        "3004": 5})";
    std::ofstream(assets.file("json/hero.json")) << R"({
        "1001": {"lockLevel": 1e300, "maxLevel": 2147483647, "base": 2147483647, "growth": -2147483648},
        "1004": {"lockLevel": 3, "maxLevel": 10, "base": 500, "growth": -100}})";
    std::ofstream(assets.file("json/stage.json")) << R"({
        "1": {"obstacleSpeeds": [-2147483648, 2147483647, 4, "fast"]}, "2": {"obstacleType": 1}, "3": []})";
    engine::FileUtils::getInstance()->setSearchPaths({assets.path() + "/"});
    GameStatic* t = GameStatic::getInstance();
    // The folder holds only the three tables written above, and the load still succeeds.
    ASSERT_TRUE(t->loadConfigs());

    // Bounds seen here: lockLevel 0 to 151, one past the last stage; maximum levels 0 to 1000; a
    // weapon's bulletBase 0 to 1000000; a hero's growth down to -1000000; drop values at most 100.
    // Values already inside, such as 40, -100 and 7.5, come back unchanged.
    struct Case {
        const Json::Value& table;
        const char* row;
        const char* field;
        Json::Value read;
    } cases[] = {
        {t->weaponTable, "3001", "lockLevel", 151},      {t->weaponTable, "3002", "lockLevel", 0},
        {t->weaponTable, "3003", "lockLevel", 7.5},      {t->weaponTable, "3001", "powerMaxLevel", 1000},
        {t->weaponTable, "3001", "bulletMaxLevel", 0},   {t->weaponTable, "3003", "powerMaxLevel", 40},
        {t->weaponTable, "3001", "bulletBase", 1000000}, {t->weaponTable, "3002", "bulletBase", 0},
        {t->weaponTable, "3001", "dropGrowth", 100},     {t->weaponTable, "3002", "dropMax", 100},
        {t->heroTable, "1001", "lockLevel", 151},        {t->heroTable, "1001", "maxLevel", 1000},
        {t->heroTable, "1001", "base", 1000000},         {t->heroTable, "1001", "growth", -1000000},
        {t->heroTable, "1004", "growth", -100},
    };
    // jsoncpp equality compares the type before the value, so a limit written back as a real would
    // fail against these integers.
    for (const Case& c : cases)
        EXPECT_EQ(jsonread::member(jsonread::member(c.table, c.row), c.field), c.read)
            << c.row << " " << c.field;
    EXPECT_EQ(t->getWeaponUnloclStage(3001), 151);
    EXPECT_EQ(t->getRoleUnloclStage(1001), 151);
    EXPECT_EQ(t->weaponTable["3004"], Json::Value(5)) << "a row that is no object is left alone";
    Json::Value speeds;
    ASSERT_TRUE(Json::Reader().parse(R"([-1000, 1000, 4, "fast"])", speeds, false));
    // Array elements are limited one by one, to -1000 and 1000, and the text among them keeps its
    // place.
    EXPECT_EQ(t->stageTable["1"]["obstacleSpeeds"], speeds);
    EXPECT_FALSE(t->stageTable["2"].isMember("obstacleSpeeds")) << "nothing is added";

    // The save's levels at the table's (bounded) maximum: what is computed from them stays in an int.
    save()->initLoad();
    // The initLoad before this made the save a returning player's, so the next one reads these
    // documents instead of writing starting values.
    store()->setStringForKey(
        "weapons_info", R"({"3001": {"weaponPowerLevel": 2147483647, "weaponBulletLevel": 2147483647}})");
    store()->setStringForKey("heros_info", R"({"1001": {"heroLevel": 2147483647}})");
    store()->flush();
    save()->initLoad();
    // The levels come down to 1000, and each level after the first adds the growth, hence the
    // factor 999. The sum is 1000000000, below the int limit of 2147483647.
    EXPECT_EQ(save()->getWeaponBullets(3001), 1000000 + 999 * 1000000);
    EXPECT_EQ(save()->getWeaponDropGoldCounts(3001), 100);
    EXPECT_EQ(save()->getRoleGoldBuff(), 999 * -1000000);
    // The same formula for the hero, with a base of 1000000 and a growth of -1000000 per level,
    // divided by 100, gives -9980000. The comparison is made in float to allow for rounding.
    EXPECT_FLOAT_EQ(static_cast<float>(save()->getRoleGrowth(1001)), (1000000.f - 999 * 1000000.f) / 100.f);
}

} // namespace
