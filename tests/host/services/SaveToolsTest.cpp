/*
 * Calls host::printSave and host::resetSave directly and checks the returned status, the two
 * streams and what is left on disk. Where a save is needed, writeSave makes it through the shared
 * SettingsStore and closes the store again, so the call under test starts from a closed one. The
 * reset test opens and closes the store itself to look at what remains.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <json/json.h>
#include <sstream>

#include "engine/platform/SettingsStore.h"
#include "host/services/SaveTools.h"
#include "support/TempDir.h"

namespace {

// Leaves weapons_info out, which gives the printing test an absent document, and adds a key
// outside the save documents for the reset test. A failed ASSERT in here returns from this helper
// alone; the calling test goes on.
void writeSave(const std::string& dir, const char* base) {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    ASSERT_TRUE(store->open(dir));
    store->setBoolForKey("is_new_user", false);
    store->setStringForKey("base_info", base);
    store->setStringForKey("heros_info", "{\"1001\": {\"level\": 2}}");
    store->setStringForKey("unrelated", "kept");
    ASSERT_TRUE(store->flush());
    store->close();
}

TEST(SaveTools, PrintsTheThreeDocumentsAsOneJsonObject) {
    testing_support::TempDir dir;
    writeSave(dir.path(), "{\"gold\": 12.5, \"stage\": 3}");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(host::printSave(dir.path(), out, err), 0) << err.str();
    Json::Value all;
    ASSERT_TRUE(Json::Reader().parse(out.str(), all, false)) << out.str();
    // JsonCpp lists names in sorted order, so this proves which keys were printed, not their
    // sequence. It comes before the lookups below because operator[] on a non-const value adds a
    // null member for an absent key.
    EXPECT_EQ(all.getMemberNames(), (std::vector<std::string>{"base_info", "heros_info", "weapons_info"}));
    EXPECT_EQ(all["base_info"]["stage"].asInt(), 3);
    EXPECT_EQ(all["heros_info"]["1001"]["level"].asInt(), 2);
    EXPECT_TRUE(all["weapons_info"].isNull());
    EXPECT_EQ(err.str(), "");
}

TEST(SaveTools, AnUnreadableDocumentIsShownAsItsText) {
    const std::string unreadable[] = {
        "{\"gold\": 1",
        // Past the reader's nesting limit.
        "{\"gold\": " + std::string(1500, '[') + std::string(1500, ']') + "}",
    };
    for (const std::string& text : unreadable) {
        testing_support::TempDir dir;
        writeSave(dir.path(), text.c_str());
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(host::printSave(dir.path(), out, err), 0);
        Json::Value all;
        ASSERT_TRUE(Json::Reader().parse(out.str(), all, false));
        // Parsing undoes the escaping, so the stored text must come back character for character.
        EXPECT_EQ(all["base_info"].asString(), text);
        EXPECT_NE(err.str().find("base_info"), std::string::npos);
    }
}

TEST(SaveTools, PrintingWithoutASaveCreatesNothing) {
    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    // First a folder that does not exist, then one that exists but holds no settings.db.
    EXPECT_EQ(host::printSave(dir.file("nothing"), out, err), 1);
    EXPECT_EQ(host::printSave(dir.path(), out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no save"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.db")));
}

// A mistyped folder is neither created nor said to be reset.
TEST(SaveTools, ResetWithoutASaveCreatesNothing) {
    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    // Confirmation is given, so the 1 comes from the absent save and not from the refusal, which
    // returns 2.
    EXPECT_EQ(host::resetSave(dir.file("typo"), true, out, err), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("typo")));
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no save in " + dir.file("typo")), std::string::npos) << err.str();
}

TEST(SaveTools, ResetRefusesWithoutConfirmationAndKeepsOtherSettings) {
    testing_support::TempDir dir;
    writeSave(dir.path(), "{\"stage\": 9}");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(host::resetSave(dir.path(), false, out, err), 2);
    EXPECT_NE(err.str().find("--yes"), std::string::npos);
    // The first newline must also be the last character. Empty text would pass as well, since
    // size() - 1 wraps around to npos, but the check above has ruled it out.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line";

    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    ASSERT_TRUE(store->open(dir.path()));
    EXPECT_EQ(store->getStringForKey("base_info"), "{\"stage\": 9}") << "refusal touches nothing";
    store->close();

    EXPECT_EQ(host::resetSave(dir.path(), true, out, err), 0);
    ASSERT_TRUE(store->open(dir.path()));
    for (const char* key : {"is_new_user", "base_info", "heros_info", "weapons_info"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
    }
    EXPECT_EQ(store->getStringForKey("unrelated"), "kept");
    store->close();
}

} // namespace
