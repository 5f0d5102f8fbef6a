/*
 * Base fixture for tests of saved data and game tables. Setup opens the store and loads the tables
 * under a fixed clock; teardown closes the store, empties the autorelease pool and releases the
 * clock.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TempDir.h"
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
        setenv("TZ", "UTC", 1);
        // Makes the changed TZ variable take effect.
        tzset();
        engine::Clock::setOffset(0);
        engine::Clock::setFixedTime(kNow);
        std::string here = __FILE__;
        // The search path must be set before loadConfigs looks for the tables.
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
    static GamePersistence* save() { return GamePersistence::getInstance(); }

    testing_support::TempDir dir;
};
