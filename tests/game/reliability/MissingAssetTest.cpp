#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "shell/GameLayer.h"
#include "shell/WyPlatform.h"
#include "support/LaunchHarness.h"

namespace {

namespace fs = std::filesystem;

// The real start-up with only a copy of the assets on the search path, one file of it taken away
// (a folder beside the application would otherwise fill the gap).
class MissingAssetTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::log::setSink([this](const std::string& line) { lines.push_back(line); });
        assets = harness.tempDir().file("assets");
        fs::copy(SWINGSHOT_ASSETS_DIR, assets, fs::copy_options::recursive);
        fs::remove(assets + "/" + GetParam());
        engine::FileUtils::getInstance()->setSearchPaths({assets});
    }
    void TearDown() override { engine::log::setSink(nullptr); }
    int linesNaming(const std::string& name) const {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(name) != std::string::npos) ++n;
        return n;
    }

    static testing_support::LaunchHarness::Setup later() {
        testing_support::LaunchHarness::Setup setup;
        setup.deferLaunch = true;
        return setup;
    }

    testing_support::LaunchHarness harness{later()};
    std::string assets;
    std::vector<std::string> lines;
};

// The game starts, reaches its battle screen and keeps running its frames, and says once what is missing.
TEST_P(MissingAssetTest, StartsAndPlaysOnSayingOnceWhatIsMissing) {
    ASSERT_TRUE(harness.launch());
    WyPlatformCallC("rewardAdsLoaded", "");
    harness.step(120);
    ASSERT_NE(GameLayer::instance(), nullptr);
    EXPECT_EQ(GameLayer::instance()->getParent(), static_cast<engine::Node*>(harness.runningScene()))
        << "the game scene never came";
    // A touch and a few seconds more: the first popup and the battle screen behind it keep running.
    const engine::Point middle(621.f, 900.f);
    harness.touchDown(middle);
    harness.step(600);
    harness.touchUp(middle);
    harness.step(300);
    std::string name = fs::path(GetParam()).filename().string();
    EXPECT_EQ(linesNaming(name), 1) << "said " << linesNaming(name) << " times";
}

INSTANTIATE_TEST_SUITE_P(Each, MissingAssetTest,
                         ::testing::Values("json/stage.json", "json/weapon.json", "TP/Bullets.plist",
                                           "TP/Attackers1001.plist", "2001.json", "2001.atlas", "art_0.fnt",
                                           "bg/map_1.png"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
