#pragma once

#include "shell/UIPopup.h"

namespace engine {
class Sprite;
}
class WyButton;

// The notice of the weapon and/or hero a cleared stage unlocked: one entry centred, or the
// weapon on the left and the hero on the right; closed by its OK button.
class UnlockItem : public UIPopup {
public:
    ENGINE_CREATE_FUNC(UnlockItem)
    // Creates the notice for the ids (0 or less: none) and adds it above the screens; nothing
    // and null when neither id is above 0.
    static UnlockItem* show(int weaponId, int heroId);

    // UIPopup's init.
    bool init() override;
    // Builds the notice from a weapon id and a hero id; an id of 0 or less means none.
    void makeContent(int weaponId, int heroId);

    engine::Sprite* getBackground() const { return _bg; }
    WyButton* getOkButton() const { return _okBtn; }

    // Closes itself at once when its OK button could not be built.
    void onEnter() override;

private:
    // An entry (icon on its holder, the glow, the name below) at pos in the background.
    void addEntry(const char* iconFrame, const char* name, const engine::Point& pos);

    engine::Sprite* _bg = nullptr;
    WyButton* _okBtn = nullptr;
};
