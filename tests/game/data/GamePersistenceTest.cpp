/*
 * Checks how player progress is created, changed, saved and read back through three JSON
 * documents, base_info, heros_info and weapons_info. Each test begins with initLoad on the fresh
 * store the fixture opened, which writes a new player's values; this also replaces what the shared
 * GamePersistence object still holds from the test before. Later tests put damaged, missing or
 * extreme text straight into the store and call initLoad again, now as a returning player. The
 * clock is fixed, so day changes, time away and the names of kept copies have exact expected
 * values.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "DataFixture.h"
#include "data/JsonRead.h"
#include "engine/base/Log.h"

namespace {

using GamePersistenceTest = DataTest;

TEST_F(GamePersistenceTest, FirstStartWritesTheDefaults) {
    save()->initLoad();
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE(store()->getBoolForKey("is_new_user", true));
    // Comparing the raw text pins the key order, the tabs and the number types as well as the
    // values: gold is written as a real, 0.0, and diamond as an integer, 0. gameTime is the fixed
    // moment itself, while lastLoginTime is the midnight that began that day, 47101 seconds
    // earlier.
    EXPECT_EQ(store()->getStringForKey("base_info"), "{\n"
                                                     "\t\"bulletSupplied\" : false,\n"
                                                     "\t\"curHeroId\" : 1001,\n"
                                                     "\t\"curStage\" : 1,\n"
                                                     "\t\"curWeaponId\" : 3001,\n"
                                                     "\t\"diamond\" : 0,\n"
                                                     "\t\"gameTime\" : 1798031101,\n"
                                                     "\t\"gold\" : 0.0,\n"
                                                     "\t\"lastLoginTime\" : 1797984000,\n"
                                                     "\t\"musicIsOn\" : true,\n"
                                                     "\t\"shakeIsOn\" : true,\n"
                                                     "\t\"soundIsOn\" : true\n"
                                                     "}\n");
    // Ids are text keys, and only the starting hero has an entry; ownership is read from the
    // presence of such entries.
    EXPECT_EQ(store()->getStringForKey("heros_info"), "{\n"
                                                      "\t\"1001\" : \n"
                                                      "\t{\n"
                                                      "\t\t\"heroLevel\" : 1\n"
                                                      "\t}\n"
                                                      "}\n");
    EXPECT_EQ(store()->getStringForKey("weapons_info"), "{\n"
                                                        "\t\"3001\" : \n"
                                                        "\t{\n"
                                                        "\t\t\"weaponBulletLevel\" : 1,\n"
                                                        "\t\t\"weaponPowerLevel\" : 1\n"
                                                        "\t}\n"
                                                        "}\n");
}

// A second process start reads back exactly what the first wrote.
TEST_F(GamePersistenceTest, ChangesAreSavedAndReloaded) {
    // The expected levels follow from counting calls: a new weapon or hero starts at level 1, so
    // one levelUpPower gives 2, two levelUpBullet calls give 3 and one levelUpRole gives 2. A buff
    // has no entry at first and counts from 0, so one lvUpBuff gives 1.
    save()->initLoad();
    save()->addGold(250.5);
    save()->addDiamond(3);
    save()->getNewWeapon(3002);
    save()->levelUpPower(3002);
    save()->levelUpBullet(3002);
    save()->levelUpBullet(3002);
    save()->getNewRole(1006);
    save()->levelUpRole(1006);
    save()->lvUpBuff("goldBuffLevel");
    save()->changeWeapon(3002);
    save()->setSoundStatus(false);
    store()->close();

    ASSERT_TRUE(store()->open(dir.path()));
    // GamePersistence outlives the closed store, so the base document is emptied by hand;
    // otherwise the values left in memory could pass for reloaded ones.
    save()->baseInfo = Json::Value();
    save()->initLoad();
    EXPECT_DOUBLE_EQ(save()->getCurGold(), 250.5);
    EXPECT_DOUBLE_EQ(save()->getCurDiamond(), 3);
    EXPECT_TRUE(save()->baseInfo["diamond"].isDouble());
    EXPECT_EQ(save()->weaponsInfo["3002"]["weaponPowerLevel"].asInt(), 2);
    EXPECT_EQ(save()->weaponsInfo["3002"]["weaponBulletLevel"].asInt(), 3);
    EXPECT_EQ(save()->getRoleLevel(1006), 2);
    EXPECT_EQ(save()->getBuffLevel("goldBuffLevel"), 1);
    EXPECT_EQ(save()->getCurWeaponId(), 3002);
    EXPECT_FALSE(save()->getSoundIsOn());
    // Switching sound off reads as volume 0, and the music volume is a separate setting that keeps
    // its 0.4.
    EXPECT_DOUBLE_EQ(save()->getSoundVolume(), 0.0);
    EXPECT_DOUBLE_EQ(save()->getMusicVolume(), 0.4);
}

// Every change is committed, in its own document, before it returns: read as another process would
// right after each one, so a later save of the same document cannot stand in for a change that forgot
// its own.
TEST_F(GamePersistenceTest, EachChangeIsCommittedBeforeItReturns) {
    save()->initLoad();
    // The return type is spelled out because a plain auto return would copy the document. Any key
    // other than the first two gives the weapons document.
    auto inMemory = [](const std::string& key) -> const Json::Value& {
        return key == "base_info"    ? save()->baseInfo
               : key == "heros_info" ? save()->herosInfo
                                     : save()->weaponsInfo;
    };
    // One row of the table: a name for failure messages, the document the call must write, and the
    // call itself.
    struct Change {
        const char* name;
        const char* key;
        std::function<void(GamePersistence*)> apply;
    };
    // The rows run in order on one save, so each starts from what the earlier ones left.
    // getNewWeapon and getNewRole come before the level-ups of the same ids, and gold is added
    // before some is spent. A new row must alter its document from that state, or the check for a
    // difference below fails.
    const Change changes[] = {
        {"addGold", "base_info", [](GamePersistence* s) { s->addGold(40); }},
        {"costGold", "base_info", [](GamePersistence* s) { s->costGold(15); }},
        {"addDiamond", "base_info", [](GamePersistence* s) { s->addDiamond(4); }},
        {"costDiamond", "base_info", [](GamePersistence* s) { s->costDiamond(1); }},
        {"updateStatge", "base_info", [](GamePersistence* s) { s->updateStatge(); }},
        {"changeWeapon", "base_info", [](GamePersistence* s) { s->changeWeapon(3002); }},
        {"changeRole", "base_info", [](GamePersistence* s) { s->changeRole(1006); }},
        {"getNewWeapon", "weapons_info", [](GamePersistence* s) { s->getNewWeapon(3002); }},
        {"levelUpPower", "weapons_info", [](GamePersistence* s) { s->levelUpPower(3002); }},
        {"levelUpBullet", "weapons_info", [](GamePersistence* s) { s->levelUpBullet(3002); }},
        {"getNewRole", "heros_info", [](GamePersistence* s) { s->getNewRole(1006); }},
        {"levelUpRole", "heros_info", [](GamePersistence* s) { s->levelUpRole(1006); }},
        {"lvUpBuff speed", "base_info", [](GamePersistence* s) { s->lvUpBuff("speedBuffLevel"); }},
        {"lvUpBuff gold", "base_info", [](GamePersistence* s) { s->lvUpBuff("goldBuffLevel"); }},
        {"setMusicStatus", "base_info", [](GamePersistence* s) { s->setMusicStatus(false); }},
        {"setSoundStatus", "base_info", [](GamePersistence* s) { s->setSoundStatus(false); }},
        {"setShakeStatus", "base_info", [](GamePersistence* s) { s->setShakeStatus(false); }},
        {"setBulletSuppied", "base_info", [](GamePersistence* s) { s->setBulletSuppied(true); }},
        {"updateLoginRewardInfo", "base_info", [](GamePersistence* s) { s->updateLoginRewardInfo(); }},
        {"updateGameTime", "base_info",
         [](GamePersistence* s) {
             // The first start already stored kNow as gameTime, so without moving the clock this
             // call would write the same value again. This row and the next two set the time from
             // kNow, not from each other, and must keep running forward: 60 seconds, 4 hours, one
             // day.
             engine::Clock::setFixedTime(kNow + 60);
             s->updateGameTime();
         }},
        {"payOfflineReward", "base_info",
         [](GamePersistence* s) {
             engine::Clock::setFixedTime(kNow + 4 * 3600);
             s->payOfflineReward(30);
         }},
        {"checkIsNewDay", "base_info",
         [](GamePersistence* s) {
             // A full day later is the same hour of the next date, so the stored lastLoginTime
             // belongs to an earlier day and the daily reset has something to write.
             engine::Clock::setFixedTime(kNow + 86400);
             s->checkIsNewDay();
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Both readings come from the database file, so a change that stayed in memory or in an
        // open transaction would show the old document twice.
        const Json::Value before = committedDocument(c.key);
        c.apply(save());
        const Json::Value after = committedDocument(c.key);
        EXPECT_NE(after, before) << "the change is not in the store";
        // The whole document is compared, so a partial write fails too, even when the changed
        // field itself arrived.
        EXPECT_EQ(after, inMemory(c.key));
    }
}

TEST_F(GamePersistenceTest, StageStopsAt150) {
    save()->initLoad();
    // Set in memory to avoid 148 calls. The first update takes the last step, from 149 to 150, and
    // the second must stay at 150.
    save()->baseInfo["curStage"] = 149;
    save()->updateStatge();
    EXPECT_EQ(save()->getCurStage(), 150);
    save()->updateStatge();
    EXPECT_EQ(save()->getCurStage(), 150);
}

// The balance check and the payment are separate calls: costGold takes 25 from 10 and leaves -15.
// Code that spends must ask enoughGold or enoughDiamond first. The check includes equality, so 10
// is enough for 10 but not for 10.01.
TEST_F(GamePersistenceTest, BalancesAreNotGuarded) {
    save()->initLoad();
    save()->addGold(10);
    EXPECT_TRUE(save()->enoughGold(10));
    EXPECT_FALSE(save()->enoughGold(10.01));
    save()->costGold(25);
    EXPECT_DOUBLE_EQ(save()->getCurGold(), -15);
    EXPECT_FALSE(save()->enoughDiamond(1));
}

TEST_F(GamePersistenceTest, OwnershipAndUnownedLevels) {
    save()->initLoad();
    EXPECT_TRUE(save()->roleOwned(1001));
    EXPECT_FALSE(save()->roleOwned(1002));
    // An unowned hero still reads as level 1, so the level cannot tell whether a hero is owned;
    // roleOwned must be asked.
    EXPECT_EQ(save()->getRoleLevel(1002), 1);
    EXPECT_FALSE(save()->weaponOwned(3002));
    // Looking up an unowned weapon or hero never adds it.
    save()->getWeaponPower(3002);
    save()->getRoleLvUpPrice(1002);
    // The non-const operator[] of jsoncpp inserts a null member for a missing key, so a getter
    // that used it would leave an entry behind. isMember looks without adding.
    EXPECT_FALSE(save()->weaponsInfo.isMember("3002"));
    EXPECT_FALSE(save()->herosInfo.isMember("1002"));
    save()->getNewWeapon(3001);
    EXPECT_EQ(save()->weaponsInfo["3001"]["weaponPowerLevel"].asInt(), 1);
}

TEST_F(GamePersistenceTest, DailyCheckAndLoginCalendar) {
    save()->initLoad();
    EXPECT_TRUE(save()->isShowLoginReward());
    // 15 is the last index of the calendar, so the update wraps to 0, and the one after it gives
    // 1. The second update on the same day still advances: the method does not check the day
    // itself, so callers ask isShowLoginReward first.
    save()->baseInfo["loginRewardIndex"] = 15;
    save()->updateLoginRewardInfo();
    EXPECT_EQ(save()->getLoginRewardIndex(), 0);
    EXPECT_FALSE(save()->isShowLoginReward());
    save()->updateLoginRewardInfo();
    EXPECT_EQ(save()->getLoginRewardIndex(), 1);

    save()->setBulletSuppied(true);
    save()->checkIsNewDay(); // same day: stays used
    EXPECT_TRUE(save()->getBulletSupplied());

    // 86400 - 47101 = 39299 seconds, added to the fixed time, lands on the first second of the
    // next day. That second must already count as the new day.
    engine::Clock::setOffset(86400 - (kNow - kMidnight)); // next midnight exactly
    EXPECT_TRUE(save()->isShowLoginReward());
    save()->checkIsNewDay();
    EXPECT_FALSE(save()->getBulletSupplied());
    // The midnight of the new day is stored, not the moment of the check, so later checks on that
    // date see the same day.
    EXPECT_EQ(save()->baseInfo["lastLoginTime"].asInt(), kMidnight + 86400);
}

TEST_F(GamePersistenceTest, OfflineRewardByWholeHours) {
    save()->initLoad();         // owns 3001, priced 1000
    save()->getNewWeapon(3002); // cheaper, does not count
    // Each full hour away pays a tenth of the dearest owned weapon's price, here 100 of 1000, and
    // minutes beyond the hour are dropped: 3 h 59 min pays 300. The total stops at the full price,
    // so 30 hours pay 1000 and not 3000. Under one hour, or with a negative time, nothing is shown
    // or paid.
    struct Case {
        double away;
        bool show;
        double reward;
    } cases[] = {
        {59 * 60, false, 0},     {3600, true, 100}, {3 * 3600 + 59 * 60, true, 300},
        {30 * 3600, true, 1000}, {-7200, false, 0}, // clock set back
    };
    for (const Case& c : cases) {
        // setOffset replaces the previous offset, and nothing in the loop updates gameTime, so
        // each case is measured from the first start.
        engine::Clock::setOffset(c.away);
        EXPECT_EQ(save()->isShowOffLineReward(), c.show) << c.away;
        EXPECT_DOUBLE_EQ(save()->getOfflineReward(), c.reward) << c.away;
    }
    // Storing the present time ends the absence, so there is no reward left to show.
    save()->updateGameTime();
    EXPECT_FALSE(save()->isShowOffLineReward());
    // With no weapons at all there is no dearest one, and the price must come out as 0.
    save()->weaponsInfo = Json::Value();
    EXPECT_DOUBLE_EQ(save()->getExpensiveOwnedWeaponPrice(), 0);
}

TEST_F(GamePersistenceTest, UnreadableDocumentIsKeptAside) {
    save()->initLoad();
    // The text is cut off before its closing brace. Its stage 12 and gold 9 are not salvaged,
    // which is why the stage reads 1 further down.
    const std::string broken = "{ \"curStage\" : 12, \"gold\" : 9";
    store()->setStringForKey("base_info", broken);
    // This is valid JSON but not an object, and counts as unreadable just the same.
    store()->setStringForKey("heros_info", "[1, 2]");
    store()->flush();
    std::vector<std::string> lines;
    engine::log::setSink([&](const std::string& line) { lines.push_back(line); });
    save()->initLoad();
    // The sink holds a reference to the local lines, so it must be removed before the test ends.
    engine::log::setSink({});

    // One line for each document set aside; weapons_info was intact and adds none.
    EXPECT_EQ(lines.size(), 2u);
    // The copy's key is the document's key with the clock's date and time, so it depends on the
    // fixed time and on UTC.
    EXPECT_EQ(store()->getStringForKey("base_info.unreadable-20261223-130501"), broken);
    EXPECT_EQ(store()->getStringForKey("heros_info.unreadable-20261223-130501"), "[1, 2]");
    // The documents continue from the new player's values and the next change writes them; the copy stays.
    EXPECT_EQ(save()->getCurStage(), 1);
    EXPECT_EQ(save()->getCurWeaponId(), 3001);
    EXPECT_TRUE(save()->roleOwned(1001));
    save()->addGold(5);
    save()->getNewRole(1002);
    EXPECT_TRUE(save()->roleOwned(1002));
    EXPECT_EQ(store()->getStringForKey("base_info.unreadable-20261223-130501"), broken);
    // Reopening shows that the rewritten documents can be read again, with the starting hero and
    // the new one together.
    store()->close();
    ASSERT_TRUE(store()->open(dir.path()));
    save()->initLoad();
    EXPECT_DOUBLE_EQ(save()->getCurGold(), 5);
    EXPECT_TRUE(save()->roleOwned(1001) && save()->roleOwned(1002));
}

// A document nested past the reader's limit is unreadable like any other: kept aside, never thrown.
TEST_F(GamePersistenceTest, DeeplyNestedDocumentIsKeptAsideNotThrown) {
    save()->initLoad();
    // The brackets balance, so the syntax is valid; only the depth of 1500 arrays makes the reader
    // give up, which jsoncpp reports by throwing.
    const std::string deep = "{\"curStage\": " + std::string(1500, '[') + std::string(1500, ']') + "}";
    store()->setStringForKey("weapons_info", deep);
    store()->flush();
    engine::log::setSink([](const std::string&) {});
    save()->initLoad();
    engine::log::setSink({});
    EXPECT_EQ(store()->getStringForKey("weapons_info.unreadable-20261223-130501"), deep);
    EXPECT_TRUE(save()->weaponOwned(3001));
    // load reads the store, not memory. Null here, while 3001 is owned in memory, shows that the
    // starting values are not stored until something changes.
    EXPECT_TRUE(save()->load("weapons_info").isNull());
}

TEST_F(GamePersistenceTest, MissingDocumentOfReturningPlayerStartsAfresh) {
    save()->initLoad();
    save()->addGold(40);
    // The stored is_new_user flag is false, so this is not a first start: the lost document alone
    // gets starting values and a log line, and the gold in base_info stays.
    store()->removeKey("weapons_info");
    store()->flush();
    std::vector<std::string> lines;
    engine::log::setSink([&](const std::string& line) { lines.push_back(line); });
    save()->initLoad();
    engine::log::setSink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(save()->getCurGold(), 40);
    EXPECT_TRUE(save()->weaponOwned(3001));
    EXPECT_EQ(save()->getWeaponBullets(3001), 20);
}

TEST_F(GamePersistenceTest, DocumentMissingKeysStaysLenient) {
    save()->initLoad();
    store()->setStringForKey("base_info", "{ \"gold\" : 7.5 }");
    store()->setStringForKey("weapons_info", "{ \"3001\" : 4 }");
    store()->flush();
    std::vector<std::string> lines;
    engine::log::setSink([&](const std::string& line) { lines.push_back(line); });
    save()->initLoad();
    engine::log::setSink({});
    // Both documents are objects, so they count as readable whatever their contents, and nothing
    // is logged or copied.
    EXPECT_TRUE(lines.empty());
    EXPECT_DOUBLE_EQ(save()->getCurGold(), 7.5);
    // Absent keys are not filled with a new player's values: the stage reads 0, not 1.
    EXPECT_EQ(save()->getCurStage(), 0);
    EXPECT_FALSE(store()->hasKey("base_info.unreadable-20261223-130501"));
    // A damaged entry is rewritten on its next change instead of throwing.
    save()->levelUpPower(3001);
    // The entry was the number 4, so its level counts from 0 and the result is 1, not 2.
    EXPECT_EQ(save()->weaponsInfo["3001"]["weaponPowerLevel"].asInt(), 1);
}

// A damaged or edited save is brought into its ranges when it is read, so that nothing computed
// from it (next stage, next login day, drop counts, prices) runs past the ends of an int.
TEST_F(GamePersistenceTest, StoredValuesOutOfRangeAreBroughtInWhenRead) {
    save()->initLoad();
    // The ranges are 1 to 150 for the stage, 0 to 15 for the login index, 0 to 50 for buffs, 1 to
    // 10 for power, 1 to 6 for bullets and 1 to 20 for heroes. A stored 0 is raised to a minimum
    // of 1, but an absent key still reads 0, as the last row shows.
    struct Case {
        const char* base;
        const char* weapons;
        const char* heros;
        int stage, loginIndex, speedBuff, goldBuff, power, bullets, heroLevel;
    } cases[] = {
        {R"({"curStage": 2147483647, "loginRewardIndex": 2147483647, "speedBuffLevel": 2147483647,
             "goldBuffLevel": 51})",
         R"({"3001": {"weaponPowerLevel": 2147483647, "weaponBulletLevel": 1e308}})",
         R"({"1002": {"heroLevel": 2147483647}})", 150, 15, 50, 50, 10, 6, 20},
        {R"({"curStage": 1e308, "loginRewardIndex": 16, "speedBuffLevel": -1, "goldBuffLevel": -1e308})",
         R"({"3001": {"weaponPowerLevel": -2147483648, "weaponBulletLevel": 0}})",
         R"({"1002": {"heroLevel": -5}})", 150, 15, 0, 0, 1, 1, 1},
        {R"({"curStage": 0, "loginRewardIndex": -1})", R"({"3001": {"weaponPowerLevel": 11}})",
         R"({"1002": {"heroLevel": 0}})", 1, 0, 0, 0, 10, 0, 1},
        // In range, and absent keys: as stored.
        {R"({"curStage": 150, "loginRewardIndex": 15, "speedBuffLevel": 50})",
         R"({"3001": {"weaponPowerLevel": 10, "weaponBulletLevel": 6}})", R"({"1002": {"heroLevel": 20}})",
         150, 15, 50, 0, 10, 6, 20},
        {R"({"curStage": 7.9})", R"({"3001": {}})", R"({"1002": {}})", 7, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        store()->setStringForKey("base_info", c.base);
        store()->setStringForKey("weapons_info", c.weapons);
        store()->setStringForKey("heros_info", c.heros);
        store()->flush();
        save()->initLoad();
        EXPECT_EQ(save()->getCurStage(), c.stage) << c.base;
        EXPECT_EQ(save()->getLoginRewardIndex(), c.loginIndex) << c.base;
        EXPECT_EQ(save()->getBuffLevel("speedBuffLevel"), c.speedBuff) << c.base;
        EXPECT_EQ(save()->getBuffLevel("goldBuffLevel"), c.goldBuff) << c.base;
        // A const reference selects the const operator[], which gives null for an absent key
        // instead of adding it to the save.
        const Json::Value& weapon = save()->weaponsInfo["3001"];
        EXPECT_EQ(jsonread::toInt(weapon["weaponPowerLevel"]), c.power) << c.weapons;
        EXPECT_EQ(jsonread::toInt(weapon["weaponBulletLevel"]), c.bullets) << c.weapons;
        EXPECT_EQ(jsonread::toInt(save()->herosInfo["1002"]["heroLevel"]), c.heroLevel) << c.heros;
        // What is computed from them stays in range.
        EXPECT_EQ(save()->getWeaponDropGoldCounts(3001), std::min(8, 2 + c.power)) << c.weapons;
    }
    // The next change stores the clamped value.
    save()->updateStatge();
    // The last row stored 7.9, which was read as 7, so one step on the store holds 8.
    EXPECT_EQ(save()->load("base_info")["curStage"].asInt(), 8);
}

} // namespace
