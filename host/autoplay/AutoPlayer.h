#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class GameMainLayer;
class LevelUpLayer;
class UIPopup;
class WyButton;
namespace engine {
class Node;
}

namespace host {

// The built-in player: it plays the whole loop through touches only, tapping the centre of real
// buttons it finds in the scene graph. It collects the login and offline rewards, holds the fire
// while a stage is fought, taps the bird now and then, takes the advertisement offers when
// advertisements are on (the host announced one as loaded and none failed for this popup) and
// gives them up otherwise, collects the stage reward (through the lucky wheel with
// advertisements), levels in the shop the cheapest affordable upgrade until nothing is
// affordable, dismisses notices and starts the next stage.
//
// Each stage result is one line ("stage 3 won, 1.23K gold" or "stage 3 lost"); when the run ends
// a summary line follows. Main loop thread only.
class AutoPlayer : public engine::Ref {
public:
    // What the stage looked like when its battle was cleared: everything of a stage is gone by
    // then but the hidden stage panel, which the counts leave out.
    struct Rest {
        int stage = 0;
        std::size_t nodes = 0;  // in the running scene, outside the stage panel
        std::size_t labels = 0; // likewise
        std::size_t followers = 0;
        std::size_t bodies = 0; // in the physics world
        std::size_t bullets = 0;
        std::size_t coins = 0;
        std::size_t popups = 0; // open over the game layer
        std::size_t residentKiB = 0;
    };

    // stages: results after which the run ends with status 0 (-1: no limit). out: where the
    // result lines go (not owned; stdout by default).
    explicit AutoPlayer(int stages = -1, std::FILE* out = stdout);
    ~AutoPlayer() override;

    // Creates the process's player and registers its frame hook with the run loop.
    static void install(int stages);
    // The installed player, or null.
    static AutoPlayer* current();

    // One frame. Answers false once the run should end (enough results, or none for far too
    // long: then the exit status is 1).
    bool tick(std::uint64_t frame);

    // Message handlers: the battle was cleared, an advertisement is loaded, one failed.
    void battleCleared(engine::Ref* argument);
    void adsLoaded(engine::Ref* argument);
    void adFailed(engine::Ref* argument);

    int getResults() const { return _results; }
    int getWon() const { return _won; }
    int getLost() const { return _lost; }
    double getGoldEarned() const { return _goldEarned; }
    double getStageGoldEarned() const { return _stageGoldEarned; }
    double getGoldSpent() const { return _goldSpent; }
    std::uint64_t getFrames() const { return _frame; }
    bool isHolding() const { return _holding; }
    bool adsOn() const { return _adsLoaded; }
    const std::string& getLastResult() const { return _lastResult; }
    const std::vector<Rest>& getRests() const { return _rests; }
    // "10 stages: 9 won, 1 lost; gold 1.2K earned (stages 700, rewards 500), 900 spent; 12345 frames,
    // 205.8 s of play" ("1 stage: ..." for one). Stages: the coins picked up in the stages, paid by their
    // collections; rewards: the rest (collection bonus and wheel, login and offline rewards).
    std::string summary() const;
    // Prints the summary line unless it was printed already.
    void finish();
    // Where the fire finger goes, in design points.
    engine::Point touchPoint() const;

    // Frames without a result after which the player gives up.
    static constexpr std::uint64_t kStallFrames = 60ull * 60ull * 6ull;

private:
    struct Gesture {
        int kind; // 0 began, 1 moved, 2 ended
        engine::Point at;
    };

    // One thing the shop sells, and where its button is.
    struct Upgrade {
        enum Where { WeaponRow, HeroRow, Buff } where = WeaponRow;
        engine::SEL_CallFuncN method = nullptr;
        int id = 0; // weapon or hero id; the buff tab for buffs
        double price = 0.0;
        bool diamonds = false; // paid in diamonds rather than gold
        const char* what = "";
    };

    GameMainLayer* findBattle();
    void press();
    void lift();
    void trackGold();
    // Decides and queues at most one gesture; true when something was handled.
    bool handlePopup(UIPopup* popup);
    bool handleLoginReward();
    void handleShop(LevelUpLayer* shop);
    // The next thing to buy in the shop, false when nothing is worth it or affordable.
    bool chooseUpgrade(LevelUpLayer* shop, Upgrade& best);
    // A line about the player's decisions, shown with --verbose.
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void handleBattle();
    // Taps the button once it has stood still for a few frames.
    bool tapWhenSteady(WyButton* button);
    void drag(const engine::Point& from, const engine::Point& to);
    bool adsWantedFor(const engine::Ref* popup) const;
    void playGestures();

    int _stages;
    std::FILE* _out;
    GameMainLayer* _battle = nullptr;
    bool _subscribed = false;
    bool _holding = false;
    int _heldBullets = 0;
    std::uint64_t _heldSince = 0;
    bool _adsLoaded = false;
    // The popup whose advertisement failed last: it is answered plainly from then on.
    const engine::Ref* _adFailedFor = nullptr;
    const engine::Ref* _activePopup = nullptr;
    int _fightingStage = 0;
    int _results = 0;
    int _won = 0;
    int _lost = 0;
    double _lastGold = -1.0;
    double _goldEarned = 0.0;
    double _stageGoldEarned = 0.0;
    // The last result's stage gold that its collection has not paid yet.
    double _uncollectedStageGold = 0.0;
    double _goldSpent = 0.0;
    std::uint64_t _lastResultFrame = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _stageStartFrame = 0;
    int _birdTriedStage = -1;
    // Gestures of the second finger, one per frame, and the frames to wait before the next.
    std::deque<Gesture> _gestures;
    bool _dragging = false;
    int _wait = 0;
    // The button being watched before a tap, its centre and how long it stood there.
    const WyButton* _steadyButton = nullptr;
    engine::Point _steadyAt;
    int _steadyFrames = 0;
    // Shop visit bookkeeping.
    const LevelUpLayer* _shop = nullptr;
    int _shopActions = 0;
    std::uint64_t _shopFrames = 0;
    // Taps per choice in this visit (a choice names its price, so a bought level starts afresh).
    std::map<std::string, int> _shopTries;
    std::string _shopLastChoice;
    std::string _lastResult;
    std::vector<Rest> _rests;
    bool _summarised = false;
};

} // namespace host
