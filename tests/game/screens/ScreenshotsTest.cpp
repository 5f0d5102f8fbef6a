#include <cmath>
#include <cstdlib>
#include <vector>

#include "PopupShots.h"
#include "engine/render/SoftwareBackend.h"

using namespace popups_test;

namespace {
class PopupPictures : public testing::TestWithParam<Shot> {};

// A grid of points over the design area, as drawn.
std::vector<engine::Color4B> samples(const engine::SoftwareBackend& backend) {
    std::vector<engine::Color4B> found;
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 10; ++x)
            found.push_back(backend.pixelAtDesignPoint(engine::Point(124.2f * x, 220.8f * y)));
    return found;
}

int brightness(const engine::Color4B& p) {
    return p.r + p.g + p.b;
}

// How many popups and screens are open over the battle.
std::size_t openOverTheBattle() {
    ScreenUI* ui = ScreenUI::instance();
    return ui->getGameLayerChildren().size() + ui->getScreenStack().size() - 1;
}

// The one on top: the last popup, else the last screen above the battle; null for the battle alone.
engine::Layer* topOverTheBattle() {
    ScreenUI* ui = ScreenUI::instance();
    const auto& popups = ui->getGameLayerChildren();
    if (!popups.empty()) return popups.at(popups.size() - 1);
    const auto& screens = ui->getScreenStack();
    return screens.size() > 1 ? screens.at(screens.size() - 1) : nullptr;
}
} // namespace

// Each popup (or screen over the battle) drawn by the software backend after it settled (saved beside
// the build for a look): it is open, the picture is not left blank, and it is not the battle alone
// (its backdrop and panel change most of it). Only the one drawn is open: another popup's backdrop
// under it would darken the picture. The seconds play without drawing, which moves nothing; only the
// frames looked at are drawn.
TEST_P(PopupPictures, DrawsSomething) {
    const Shot& shot = GetParam();
    PopupGame game(shotStart(shot));
    shot.open(game);
    EXPECT_LE(openOverTheBattle(), 1u);
    game.step(static_cast<int>(std::lround(shot.wait * 60)) - 2);
    ASSERT_EQ(openOverTheBattle(), shot.opens ? 1u : 0u)
        << (shot.opens ? "it never opened" : "something opened");

    engine::SoftwareBackend backend(621, 1104);
    engine::Director::getInstance()->setRenderBackend(&backend);
    backend.setDesignSize(engine::Director::getInstance()->getWinSize());
    // The frame before the last, drawn without what is open: the battle behind it.
    engine::Layer* top = topOverTheBattle();
    const bool shownAsIs = top && top->isVisible();
    if (top) top->setVisible(false);
    game.step();
    const std::vector<engine::Color4B> behind = samples(backend);
    if (top) top->setVisible(shownAsIs);
    game.step();
    backend.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/popup_" + shot.name + ".png");
    engine::Director::getInstance()->setRenderBackend(nullptr);

    const std::vector<engine::Color4B> shown = samples(backend);
    int lit = 0;
    int changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        lit += brightness(shown[i]) > 60;
        changed += std::abs(brightness(shown[i]) - brightness(behind[i])) > 30;
    }
    EXPECT_GT(lit, 10);
    if (top) {
        EXPECT_GT(changed, static_cast<int>(shown.size()) / 2) << "it is not in the picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Each, PopupPictures, testing::ValuesIn(popupShots()), shotName);
