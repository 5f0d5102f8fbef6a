#include "PopupShots.h"
#include "engine/render/SoftwareBackend.h"

using namespace popups_test;

namespace {
class PopupPictures : public testing::TestWithParam<Shot> {};
} // namespace

// Each popup drawn by the software backend after it settled (saved beside the build for a look);
// the popup's middle is not left blank. Only the popup drawn is open: another popup's backdrop
// under it would darken the picture.
TEST_P(PopupPictures, DrawsSomething) {
    PopupGame game(shotStart(GetParam()));
    engine::SoftwareBackend backend(621, 1104);
    engine::Director::getInstance()->setRenderBackend(&backend);
    backend.setDesignSize(engine::Director::getInstance()->getWinSize());
    GetParam().open(game);
    EXPECT_LE(ScreenUI::instance()->getGameLayerChildren().size(), 1u);
    game.stepSeconds(GetParam().wait);
    backend.savePng(std::string(SWINGSHOT_BINARY_DIR) + "/popup_" + GetParam().name + ".png");
    int lit = 0;
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 10; ++x) {
            engine::Color4B p = backend.pixelAtDesignPoint(engine::Point(124.2f * x, 220.8f * y));
            lit += (p.r + p.g + p.b) > 60;
        }
    EXPECT_GT(lit, 10);
    engine::Director::getInstance()->setRenderBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Each, PopupPictures, testing::ValuesIn(popupShots()), shotName);
