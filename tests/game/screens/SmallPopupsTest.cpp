/*
 * Drives three popups inside a simulated game: the settings, an alert that drops in from above,
 * and the announcement of an unlocked weapon or hero. Each test builds its own PopupGame, shows a
 * popup, then presses its buttons or lets time pass. Results are read back from where the popup's
 * work ends up: the save, the audio engine, the commands sent to the host, or the node tree. A
 * popup counts as closed once a search of the tree no longer finds it.
 */
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "PopupScenario.h"
#include "kit/WySound.h"
#include "screens/RkAlertView.h"
#include "screens/SetingsLayer.h"
#include "screens/UnlockItem.h"
#include "shell/WyMessageManager.h"

using namespace popups_test;

namespace {
SetingsLayer* openSettings(PopupGame& game) {
    return game.opened<SetingsLayer>([] { return SetingsLayer::show(); });
}
// A toggle reads as on only when its selected image is visible and its normal image hidden; a
// button that shows both or neither reads as off.
bool showsOn(WyButton* toggle) {
    return toggle->getSelectedImage()->isVisible() && !toggle->getNormalImage()->isVisible();
}
} // namespace

TEST(SetingsLayer, TogglesChangeTheSaveAndTheVolumes) {
    PopupGame game;
    SetingsLayer* popup = openSettings(game);
    GamePersistence* save = game.save();
    // All three settings must start on, because the presses below rely on it: the first press
    // turns a setting off, the second turns it on again. Shake is pressed once and stays off.
    EXPECT_TRUE(showsOn(popup->getMusicButton()));
    EXPECT_TRUE(showsOn(popup->getSoundButton()));
    EXPECT_TRUE(showsOn(popup->getShakeButton()));

    game.press(popup->getMusicButton());
    EXPECT_FALSE(save->getMusicIsOn());
    // Silence is checked twice, in the game's own sound object and in the engine that plays the
    // music, so a volume that stops halfway is noticed.
    EXPECT_FLOAT_EQ(WySound::getInstance()->getMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.f);
    EXPECT_FALSE(showsOn(popup->getMusicButton()));
    game.press(popup->getMusicButton());
    EXPECT_TRUE(save->getMusicIsOn());
    // Music returns at 0.4 while effects return at 1 further down, so the two toggles cannot share
    // one "on" volume.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.4f);

    game.press(popup->getSoundButton());
    EXPECT_FALSE(save->getSoundIsOn());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.f);
    game.press(popup->getSoundButton());
    EXPECT_TRUE(save->getSoundIsOn());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 1.f);

    game.press(popup->getShakeButton());
    EXPECT_FALSE(save->getShakeIsOn());
    EXPECT_FALSE(showsOn(popup->getShakeButton()));
    // Stored, not just held: the saved document says so.
    EXPECT_FALSE(save->load("base_info")["shakeIsOn"].asBool());

    game.press(popup->getPrivacyButton());
    EXPECT_EQ(game.commandCount("OpenUrl", kWyPrivacyPolicyUrl), 1u);
    game.press(popup->getCloseButton());
    EXPECT_EQ(game.findFirst<SetingsLayer>(), nullptr);
}

TEST(SetingsLayer, AClearedBattleClosesIt) {
    PopupGame game;
    openSettings(game);
    game.battle()->getEnemy()->setHp(0);
    // At 4.5 s the popup must still be open and at 5.7 s it must be gone, which pins the closing
    // to the stretch between the two steps.
    game.stepSeconds(4.5);
    EXPECT_NE(game.findFirst<SetingsLayer>(), nullptr);
    game.stepSeconds(1.2); // the interface slides away, then the battle is cleared
    EXPECT_EQ(game.findFirst<SetingsLayer>(), nullptr);
}

// The popup closed by one cleared battle and put back on stage afterwards (or a new one at the freed
// address) closes on the next one as well.
TEST(SetingsLayer, ClosesOnEveryClearedBattleItIsOpenFor) {
    PopupGame game;
    SetingsLayer* popup = openSettings(game);
    // The extra reference keeps the object alive once the cleared battle takes it off the stage,
    // so the very same popup can be added again below. The release at the end of the test balances
    // it.
    popup->retain();
    game.battle()->getEnemy()->setHp(0);
    game.stepSeconds(5.7);
    ASSERT_EQ(game.findFirst<SetingsLayer>(), nullptr);

    ScreenUI::instance()->addGameLayerChild(popup);
    game.step();
    ASSERT_EQ(game.findFirst<SetingsLayer>(), popup);
    // The second round posts the message directly, with no second enemy to defeat, so only the
    // popup's subscription is being tested.
    WyMessageManager::getInstance()->postMessage(kMsgBattleCleared);
    game.step();
    EXPECT_EQ(game.findFirst<SetingsLayer>(), nullptr);
    popup->release();
}

TEST(RkAlertView, DropsInServedFirstAndClosesByItsButton) {
    PopupGame game;
    RkAlertView* alert = RkAlertView::show("No Advertisements");
    EXPECT_EQ(alert->getTouchPriority(), -9999);
    EXPECT_EQ(game.texts(alert->getBox()), std::vector<std::string>{"No Advertisements"});
    // The panel starts one screen height up and rests at 0 after 0.6 s, so the drop may take no
    // longer than that.
    EXPECT_FLOAT_EQ(alert->getPanel()->getPositionY(), popupScreenHeight());
    game.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(alert->getPanel()->getPositionY(), 0.f);
    game.press(alert->getOkButton());
    // A second press must not close the alert twice: both presses together may play closePop.wav
    // only once, as counted below.
    game.press(alert->getOkButton());
    game.stepSeconds(0.6);
    EXPECT_EQ(game.findFirst<RkAlertView>(), nullptr);
    EXPECT_EQ(game.effectCount("sound/closePop.wav"), 1u);
}

TEST(UnlockItem, OneEntryCentredOrWeaponLeftAndHeroRight) {
    PopupGame game;
    GameStatic* tables = GameStatic::getInstance();
    // The first argument is a weapon id and the second a role id. A 0 leaves that entry out, so
    // this popup holds the hero alone.
    UnlockItem* hero = UnlockItem::show(0, 1002);
    ASSERT_NE(hero, nullptr);
    const float w = hero->getBackground()->getContentSize().width;
    // Entries are recognised by structure: direct children of the background that have children of
    // their own and are not buttons. They come in child order, which puts the weapon at index 0
    // when both are present.
    auto entries = [](UnlockItem* popup) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : popup->getBackground()->getChildren())
            if (child->getChildrenCount() > 0 && !dynamic_cast<WyButton*>(child)) found.push_back(child);
        return found;
    };
    ASSERT_EQ(entries(hero).size(), 1u);
    EXPECT_FLOAT_EQ(entries(hero)[0]->getPositionX(), 0.5f * w);
    EXPECT_EQ(game.texts(entries(hero)[0]), std::vector<std::string>{tables->getRoleName(1002)});
    EXPECT_EQ(game.findAll<SpineModel>(entries(hero)[0]).size(), 1u);

    UnlockItem* both = UnlockItem::show(3002, 1002);
    auto two = entries(both);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0]->getPositionX(), 0.3f * w);
    EXPECT_EQ(game.texts(two[0]), std::vector<std::string>{tables->getWeaponName(3002)});
    EXPECT_FLOAT_EQ(two[1]->getPositionX(), 0.7f * w);
    EXPECT_EQ(game.texts(two[1]), std::vector<std::string>{tables->getRoleName(1002)});
    EXPECT_EQ(game.findFirst<engine::LabelBMFont>(two[0])->getColor(), engine::Color3B(0, 255, 0));

    // With neither id there is nothing to announce, so no popup is made. The hero popup from the
    // start is still open, which is why one UnlockItem remains after the other is closed by its
    // button.
    EXPECT_EQ(UnlockItem::show(0, 0), nullptr);
    game.step();
    game.press(game.findFirst<WyButton>(both));
    EXPECT_EQ(game.findAll<UnlockItem>().size(), 1u);
}

TEST(UnlockItem, TheGlowsStayInTheBoxUnderTheTitle) {
    PopupGame game;
    UnlockItem* popup = UnlockItem::show(3002, 1002);
    ASSERT_NE(popup, nullptr);
    engine::Sprite* bg = popup->getBackground();
    const engine::Size b = bg->getContentSize();
    // All boxes are compared in world coordinates, since the glows, the title and the background
    // each have a coordinate system of their own.
    const engine::Rect box = testing_support::worldBox(bg, engine::Rect(0, 0, b.width, b.height));
    engine::Sprite* title = nullptr;
    // The title is found by its place: a sprite directly on the background, above 80% of its
    // height. If several match, the last one is taken.
    for (engine::Sprite* s : game.findAll<engine::Sprite>(bg))
        if (s->getParent() == bg && s->getPositionY() > 0.8f * b.height) title = s;
    ASSERT_NE(title, nullptr);
    const engine::Rect titleBox = testing_support::worldBox(
        title, engine::Rect(0, 0, title->getContentSize().width, title->getContentSize().height));
    const std::vector<SpineModel*> glows = game.findAll<SpineModel>(bg);
    ASSERT_EQ(glows.size(), 2u);
    // Over the glow's turn and swell.
    for (int frame = 0; frame < 150; ++frame) {
        game.step();
        for (SpineModel* glow : glows) {
            // Measured again in each frame because the animation changes the bounds. The upper
            // limit is the lower edge of the title, which is stricter than the top of the box.
            const engine::Rect g = testing_support::worldBox(glow, glow->getBoundingBox());
            ASSERT_GE(g.getMinX(), box.getMinX()) << "frame " << frame;
            ASSERT_LE(g.getMaxX(), box.getMaxX()) << "frame " << frame;
            ASSERT_GE(g.getMinY(), box.getMinY()) << "frame " << frame;
            ASSERT_LE(g.getMaxY(), titleBox.getMinY()) << "frame " << frame;
        }
    }
}
