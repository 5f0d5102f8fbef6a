/*
 * Shows a popup for a newly unlocked weapon, hero or both, each as an entry with a holder, glow,
 * icon and green name. show refuses a call without a positive id, builds the content and only then
 * adds the popup to the screen, so that _okBtn is settled before onEnter checks it.
 */
#include "screens/UnlockItem.h"

#include <cstdio>

#include "Game/ScreenGameLayer/UI/MainLayer/SpineModel.h"
#include "data/GameStatic.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "kit/WyButton.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"
#include "shell/ScreenUI.h"

using engine::Point;

namespace {
const engine::Color3B kNameGreen(0, 255, 0);

std::string iconFrame(const char* format, int id) {
    // Holds up to 47 characters and cuts off the rest; the format must take exactly one int. Id 12
    // with "weapon_icon_%d.png" gives "weapon_icon_12.png".
    char name[48];
    std::snprintf(name, sizeof name, format, id);
    return name;
}
} // namespace

UnlockItem* UnlockItem::show(int weaponId, int heroId) {
    if (weaponId <= 0 && heroId <= 0) return nullptr;
    UnlockItem* popup = create();
    if (!popup) return nullptr;
    popup->makeContent(weaponId, heroId);
    ScreenUI::instance()->addGameLayerChild(popup);
    return popup;
}

bool UnlockItem::init() {
    // Builds no content, because the ids are not known until show passes them to makeContent.
    return UIPopup::init();
}

void UnlockItem::makeContent(int weaponId, int heroId) {
    if (_bg) return;
    const engine::Size screen = GameLayer::getScreenSize();
    _bg = addFrameSprite(this, "unlockItemBg.png", Point(screen.width / 2, screen.height / 2));
    if (!_bg) return;
    const engine::Size b = _bg->getContentSize();
    addFrameSprite(_bg, "UnlockedTitle.png", Point(b.width * 0.5f, b.height * 0.9f));

    const bool both = weaponId > 0 && heroId > 0;
    GameStatic* tables = GameStatic::getInstance();
    if (weaponId > 0) {
        // A single entry stands in the middle, two share the width: on a background 600 wide, one
        // is at x 300, while a pair has the weapon at 180 and the hero at 420.
        const float x = both ? 0.3f : 0.5f;
        addEntry(iconFrame("weapon_icon_%d.png", weaponId).c_str(), tables->getWeaponName(weaponId),
                 Point(b.width * x, b.height * 0.6f));
    }
    if (heroId > 0) {
        const float x = both ? 0.7f : 0.5f;
        addEntry(iconFrame("role_icon_%d.png", heroId).c_str(), tables->getRoleName(heroId),
                 Point(b.width * x, b.height * 0.6f));
    }
    _okBtn = addFrameButton(_bg, "okBtn.png", getTouchPriority(), static_cast<UIPopup*>(this),
                            &UIPopup::onCloseSender, Point(b.width * 0.5f, b.height * 0.15f));
}

void UnlockItem::onEnter() {
    UIPopup::onEnter();
    leaveWhenNoWayOut(this, _okBtn, [this] { onClose(); });
}

void UnlockItem::addEntry(const char* frame, const char* name, const Point& pos) {
    engine::Node* entry = engine::Node::create();
    entry->setPosition(pos);
    _bg->addChild(entry);
    engine::Sprite* holder = addFrameSprite(entry, "weaponIconDi.png", Point(0, 0));
    // Glow, icon and name are all children of the holder, so without it this entry stays empty
    // while the rest of the popup is still built.
    if (!holder) return;
    const engine::Size s = holder->getContentSize();
    if (SpineModel* glow = SpineModel::createWithFileName("ui_meiri_guang", "default", true)) {
        glow->playAnimation(0, "ui_meiri_guang", true);
        glow->setScale(2.f);
        glow->setPosition(Point(s.width / 2, 0));
        holder->addChild(glow);
    }
    addFrameSprite(holder, frame, Point(s.width / 2, s.height / 2));
    char text[128];
    // A null name becomes an empty text, and a longer one is cut to 127 bytes.
    std::snprintf(text, sizeof text, "%s", name ? name : "");
    if (engine::LabelBMFont* label = addArtLabel(holder, text, Point(s.width / 2, 0))) {
        label->setColor(kNameGreen);
        // The height is known only once the text is set. A label 30 high moves to y -60, below the
        // holder's bottom edge.
        label->setPositionY(-2 * label->getContentSize().height);
    }
}
