#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TempDir.h"
#include "TimeZone.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/base/Ref.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

// A fresh store in a temporary directory, the small tables next to this file, UTC and a fixed clock.
class DataTest : public ::testing::Test {
protected:
    // 2026-12-23 13:05:01 UTC.
    static constexpr std::time_t kNow = 1798031101;
    // 13:05:01 is 47101 seconds into the day, and 1798031101 - 47101 = 1797984000.
    static constexpr std::time_t kMidnight = 1797984000;

    void SetUp() override {
        zone.set("UTC");
        engine::Clock::setOffset(0);
        engine::Clock::setFixedTime(kNow);
        std::string here = __FILE__;
        engine::FileUtils::getInstance()->setSearchPaths({here.substr(0, here.rfind('/')) + "/fixtures/"});
        ASSERT_TRUE(store()->open(dir.path()));
        GameStatic::getInstance()->loadConfigs();
    }
    void TearDown() override {
        store()->close();
        engine::AutoreleasePool::getInstance()->clear();
        engine::Clock::clearFixedTime();
    }
    static engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }
    // The committed document under key, read through a connection of its own as another process
    // would: what a kill right now would leave. Null when there is none.
    Json::Value committedDocument(const std::string& key) const {
        sqlite3* db = nullptr;
        std::string text;
        if (sqlite3_open_v2(dir.file("settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &q, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(q) == SQLITE_ROW)
                    text = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            }
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        Json::Value doc;
        if (!text.empty()) Json::Reader().parse(text, doc);
        return doc;
    }
    static GamePersistence* save() { return GamePersistence::getInstance(); }

    testing_support::TempDir dir;
    testing_support::TimeZone zone;
};
