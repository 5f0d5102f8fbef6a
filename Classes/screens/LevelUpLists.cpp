// The list plumbing the weapon and hero lists share: the view, the rows, the row buttons.
#include <algorithm>

#include "engine/scene/Node.h"
#include "kit/MyScrollView.h"
#include "kit/WyButton.h"
#include "screens/LevelUpLayer.h"
#include "screens/PopupParts.h"
#include "shell/GameLayer.h"

using engine::Point;
using engine::Size;

namespace {
// Scroll distance for one row, used only for the scroll target and the view's itemPitch. fillList
// places rows by the cell's real height plus kRowGap, so a target lands exactly on a row only
// while the two agree, which needs a cell 312 high (312 + 20 = 332).
constexpr float kItemPitch = 332.f;
constexpr float kRowGap = 20.f;
} // namespace

MyScrollView* LevelUpLayer::makeListView() {
    const float W = GameLayer::getScreenSize().width;
    const float H = GameLayer::getScreenSize().height;
    const Size size(W, 0.44f * H);
    MyScrollView* view = MyScrollView::create(size, nullptr);
    if (!view) return nullptr;
    view->setContentOffSize(size);
    view->setPosition(Point(0.06f * W, 0.43f * H));
    view->direction = kMyScrollViewDirectionVertical;
    view->alignment = 1;
    view->freeScroll = true;
    view->keepDragOutside = false;
    view->setIsSwallowTouch(false);
    view->itemPitch = kItemPitch;
    view->setTouchPriority(getTouchPriority());
    view->setContentOffset(Point(0, 0), false);
    // As a child of the upgrade panel, the list moves with it when the panel slides.
    _upgradePanel->addChild(view);
    return view;
}

// The old rows are removed first, so the caller must already have dropped its pointers into them,
// as makeWeaponList does.
void LevelUpLayer::fillList(MyScrollView* view, const std::vector<int>& ids, int currentId,
                            bool scrollToCurrent, void (LevelUpLayer::*makeCell)(engine::Node*)) {
    view->removeAllChildren();
    const int count = static_cast<int>(ids.size());
    view->itemCount = count;
    const float viewHeight = view->getViewSize().height;
    for (int i = 0; i < count; ++i) {
        engine::Node* cell = engine::Node::create();
        // The builder reads its id from the tag and gives the cell its size, so the tag is set
        // before the call and the position worked out after it.
        cell->setTag(ids[static_cast<std::size_t>(i)]);
        (this->*makeCell)(cell);
        // Rows stack downwards from the view's top edge. In a view 500 high with cells 312 high,
        // the first lands at y 168 and the second at -164.
        cell->setPosition(
            Point(0, viewHeight - static_cast<float>(i + 1) * (cell->getContentSize().height + kRowGap)));
        view->addChild(cell);
        // With eight rows the offset stops at 5 x 332 = 1660: index 2 scrolls to 664, while index
        // 6 would want 1992 and gets 1660. Without scrollToCurrent no offset is set here.
        if (scrollToCurrent && ids[static_cast<std::size_t>(i)] == currentId) {
            // The row in use at the top, but never past the point where the last three rows fill the view.
            const float offset =
                std::min(static_cast<float>(i) * kItemPitch, kItemPitch * static_cast<float>(count - 3));
            view->setContentOffset(Point(0, offset), false);
        }
    }
}

// Builders call this before any layout, because the cell's size comes from the background and is
// not set here when the background cannot be made.
WyButton* LevelUpLayer::addCellBackground(engine::Node* cell, int id, MyScrollView* view,
                                          void (LevelUpLayer::*selected)(engine::Ref*)) {
    WyButton* background =
        WyButton::buttonWithStatus("menuCellBg.png", "menuCellBgSelect.png", nullptr, nullptr,
                                   getTouchPriority(), this, engine::callfuncN_selector(selected));
    if (!background) return nullptr;
    // Drags that start on a row must reach the list.
    background->setIsSwallowTouch(false);
    background->setTag(id);
    if (view) background->setConditionalTouchRect(view->getRect());
    const Size size = background->getContentSize();
    cell->setContentSize(size);
    background->setPosition(Point(0.5f * size.width, 0.5f * size.height));
    cell->addChild(background);
    return background;
}

WyButton* LevelUpLayer::addRowButton(engine::Node* parent, const char* frame, int id, MyScrollView* view,
                                     void (LevelUpLayer::*callback)(engine::Ref*), const Point& pos) {
    WyButton* button = WyButton::buttonWithSpriteFrameName(
        frame, getTouchPriority(), this, engine::callfuncN_selector(callback), kButtonPressScale);
    if (!button || !parent) return nullptr;
    // The tag is how a press finds its row: the callbacks get only the button and read the id from
    // it.
    button->setTag(id);
    // Parts of rows scrolled out of the window cannot be pressed.
    if (view) button->setConditionalTouchRect(view->getRect());
    button->setPosition(pos);
    parent->addChild(button);
    return button;
}
