#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/media/FontCache.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "kit/MyScrollView.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/LevelUpLayer.h"
#include "screens/RkAlertView.h"
#include "shell/ScreenUI.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"
#include "support/LaunchHarness.h"

namespace shop_test {

// Counts the posts of one message on the bus.
class MessageProbe : public engine::Ref {
public:
    explicit MessageProbe(int id) : _id(id) {
        WyMessageManager::getInstance()->registerObserver(_id, this, &MessageProbe::got);
    }
    ~MessageProbe() override { WyMessageManager::getInstance()->removeAllObserversForTarget(this); }
    void got(engine::Ref*) { ++count; }
    int count = 0;

private:
    int _id;
};

// The launched game with the battle screen on stage (the daily and offline rewards already taken,
// so no popup covers the shop). The save edit runs before the battle screen is built; openShop
// opens the shop as the battle screen does after a stage.
class ShopHarness : public testing_support::LaunchHarness {
public:
    using SaveEdit = std::function<void(GamePersistence*)>;

    explicit ShopHarness(SaveEdit edit = nullptr) {
        save()->updateLoginRewardInfo();
        save()->updateGameTime();
        if (edit) edit(save());
        enterGame();
        _battle = findFirst<GameMainLayer>();
    }
    ~ShopHarness() override {
        if (_shop) _shop->release();
        // The hero rows' descriptions open the font file.
        engine::FontCache::destroyInstance();
    }

    GameMainLayer* battle() const { return _battle; }
    LevelUpLayer* shop() const { return _shop; }

    // Opens the shop on the battle screen and lets its bars slide in.
    LevelUpLayer* openShop() {
        if (_shop) _shop->release();
        _shop = LevelUpLayer::show(_battle);
        if (_shop) _shop->retain();
        stepSeconds(1.2);
        return _shop;
    }
    bool shopIsOpen() const {
        for (engine::Layer* layer : ScreenUI::instance()->getGameLayerChildren())
            if (layer == _shop) return true;
        return false;
    }

    WyButton* tab(int tag) const {
        for (WyButton* b : _shop->getTopTabButtons())
            if (b->getTag() == tag) return b;
        for (WyButton* b : _shop->getDownTabButtons())
            if (b->getTag() == tag) return b;
        return nullptr;
    }
    // Taps a tab and waits for any slide it starts.
    void chooseTab(int tag) {
        tapNode(tab(tag));
        stepSeconds(1.0);
    }
    static bool isSelected(WyButton* statusButton) {
        return statusButton && statusButton->getSelectedImage() &&
               statusButton->getSelectedImage()->isVisible();
    }

    engine::Node* weaponRow(int id) const { return row(_shop->getWeaponListView(), id); }
    engine::Node* heroRow(int id) const { return row(_shop->getRoleListView(), id); }
    static engine::Node* row(MyScrollView* view, int id) {
        return view ? view->getContainer()->getChildByTag(id) : nullptr;
    }
    // World point of a fraction of the row's size.
    static engine::Point rowPoint(engine::Node* row, float fx, float fy) {
        const engine::Size s = row->getContentSize();
        return row->convertToWorldSpace(engine::Point(fx * s.width, fy * s.height));
    }
    // The row's direct child centred at that fraction of its size (a control or a mark), or null.
    static engine::Node* rowChildAt(engine::Node* row, float fx, float fy) {
        const engine::Size s = row->getContentSize();
        for (engine::Node* child : row->getChildren()) {
            const engine::Point p = child->getPosition();
            if (std::fabs(p.x - fx * s.width) < 0.5f && std::fabs(p.y - fy * s.height) < 0.5f) return child;
        }
        return nullptr;
    }
    // The row's background button (its first child), or null for a locked row.
    static WyButton* rowBackground(engine::Node* row) {
        return row && !row->getChildren().empty() ? dynamic_cast<WyButton*>(row->getChildren().front())
                                                  : nullptr;
    }

    // Whether the node (a button's image, or a sprite) shows the frame.
    static bool shows(engine::Node* node, const char* frame) {
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        if (auto* button = dynamic_cast<WyButton*>(node))
            return button->getImage() && button->getImage()->isFrameDisplayed(f);
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite && f && sprite->isFrameDisplayed(f);
    }
    // Keeps a node alive, so that a rebuild cannot hand its address to a new one.
    class Kept {
    public:
        explicit Kept(engine::Node* node) : _node(node) {
            if (_node) _node->retain();
        }
        ~Kept() {
            if (_node) _node->release();
        }
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;
        engine::Node* get() const { return _node; }
        operator engine::Node*() const { return _node; }

    private:
        engine::Node* _node;
    };

    static bool touchable(engine::Node* node) {
        auto* layer = dynamic_cast<engine::Layer*>(node);
        return layer && layer->isTouchEnabled();
    }

    // A host event, delivered on the main loop as on a device.
    void hostEvent(const std::string& name, const std::string& argument) {
        WyPlatformCallC(name, argument);
        step(3);
    }

    // Texts of the notices on screen.
    std::vector<std::string> alerts() const {
        std::vector<std::string> found;
        for (RkAlertView* alert : findAll<RkAlertView>())
            found.push_back(alert->getText());
        return found;
    }
    // Dismisses every notice with its OK button, as the player would.
    void closeAlerts() {
        // Let them drop in first: a moving button is not where the finger lifts.
        stepSeconds(0.6);
        for (RkAlertView* alert : findAll<RkAlertView>())
            tapNode(alert->getOkButton());
        stepSeconds(0.7);
    }

private:
    GameMainLayer* _battle = nullptr;
    LevelUpLayer* _shop = nullptr;
};

// Save edits.
inline void setStage(GamePersistence* save, int stage) {
    save->baseInfo["curStage"] = stage;
    save->save("base_info", save->baseInfo);
}
inline void setWeaponLevels(GamePersistence* save, int id, int power, int bullets) {
    save->getNewWeapon(id);
    save->weaponsInfo[RkStringFromInteger(id)]["weaponPowerLevel"] = power;
    save->weaponsInfo[RkStringFromInteger(id)]["weaponBulletLevel"] = bullets;
    save->save("weapons_info", save->weaponsInfo);
}
inline void setHeroLevel(GamePersistence* save, int id, int level) {
    save->getNewRole(id);
    save->herosInfo[RkStringFromInteger(id)]["heroLevel"] = level;
    save->save("heros_info", save->herosInfo);
}

} // namespace shop_test
