// The buff bar's content: one buff at a time, levelled with gold.
#include <cstdio>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "engine/scene/Node.h"
#include "kit/WyButton.h"
#include "kit/WyUtils.h"
#include "screens/LevelUpLayer.h"
#include "screens/PopupParts.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

using engine::Point;
using engine::Size;

namespace {

// One record ties a buff to its three names: the key GamePersistence is asked with, the word
// printed after the percentage, and the event recorded on a press.
struct BuffSpec {
    const char* key;
    const char* word;
    const char* event;
};
constexpr BuffSpec kSpeedBuff{"speedBuffLevel", "speed", "levelUp_speedBuff"};
constexpr BuffSpec kGoldBuff{"goldBuffLevel", "reward gold", "levelUp_goldBuff"};

// Any tag but the speed one answers the gold buff, so a caller must pass a buff tab's tag;
// downMenuBtnDown keeps the upgrades tab away from here.
const BuffSpec& buffOf(int tag) {
    return tag == kLevelUpTabSpeedBuff ? kSpeedBuff : kGoldBuff;
}

} // namespace

void LevelUpLayer::makeBuffContent(int tag) {
    if (!_buffPanel) return;
    const BuffSpec& buff = buffOf(tag);
    GamePersistence* save = GamePersistence::getInstance();
    // Removes the level-up button too, even when lvUpBuff is running on behalf of that very
    // button.
    _buffPanel->removeAllChildrenWithCleanup(true);
    const Size p = _buffPanel->getContentSize();

    char text[64];
    // A speed rate of 30 reads "+30% speed"; the doubled percent sign prints as one.
    std::snprintf(text, sizeof text, "+%d%% %s", save->getBuffRate(buff.key, 3), buff.word);
    addArtLabel(_buffPanel, text, Point(0.3f * p.width, 0.55f * p.height));

    if (save->isBuffMaxLevel(buff.key)) {
        addFrameSprite(_buffPanel, "weaponLvMax.png", Point(0.8f * p.width, 0.5f * p.height));
        return;
    }
    const double price = save->getBuffLvUpPrice(buff.key);
    // The frame merely shows whether the gold suffices. The button can be pressed either way, and
    // lvUpBuff checks again.
    WyButton* button = WyButton::buttonWithSpriteFrameName(
        save->enoughGold(price) ? "weaponCanLvUp.png" : "weaponCanNotLvUp.png", getTouchPriority(), this,
        engine::callfuncN_selector(&LevelUpLayer::lvUpBuff), 0.9f);
    if (!button) return;
    // The tag tells lvUpBuff which buff to raise.
    button->setTag(tag);
    button->setPosition(Point(0.75f * p.width, 0.5f * p.height));
    _buffPanel->addChild(button);
    const Size b = button->getContentSize();
    addArtLabel(button, RkGetFormatNumber(price), Point(0.38f * b.width, 0.57f * b.height), Point(0.f, 0.5f));
}

void LevelUpLayer::lvUpBuff(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    const BuffSpec& buff = buffOf(tag);
    // Recorded for attempts the player cannot pay for too.
    flurryRecord(buff.event, "null");
    GamePersistence* save = GamePersistence::getInstance();
    // Read before the level rises, so the amount checked is the amount paid.
    const double price = save->getBuffLvUpPrice(buff.key);
    if (!save->enoughGold(price)) {
        WyMessageManager::getInstance()->postMessage(kMsgNotEnoughGold);
        return;
    }
    save->costGold(price);
    save->lvUpBuff(buff.key);
    updateSelfGold();
    // The rebuild reads the new level and price. From here on the tag is used, not the button,
    // which the rebuild removes.
    makeBuffContent(tag);
    if (tag == kLevelUpTabSpeedBuff && _battle) _battle->updateAttackSpeed();
}
