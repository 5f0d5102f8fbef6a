#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "host/autoplay/GestureQueue.h"
#include "host/autoplay/RunReport.h"
#include "host/autoplay/ShopPolicy.h"

class GameMainLayer;
class LevelUpLayer;
class UIPopup;
class WyButton;

namespace host {

class GameRun;

// The built-in player: it plays the whole loop through touches only, tapping the centre of real
// buttons it finds in the scene graph. It collects the login and offline rewards, holds the fire
// while a stage is fought, taps the bird now and then, takes the advertisement offers when
// advertisements are on (the host announced one as loaded and none failed for this popup) and
// gives them up otherwise, collects the stage reward (through the lucky wheel with
// advertisements), shops by its ShopPolicy until nothing is worth buying, dismisses notices and
// starts the next stage.
//
// What to buy is ShopPolicy's choice, which button a popup wants is PopupAnswers' table, the taps
// go through a GestureQueue and the lines of the run through a RunReport. Main loop thread only.
class AutoPlayer : public engine::Ref {
public:
    using Rest = StageRest;

    // stages: results after which the run ends with status 0 (-1: no limit). out: where the
    // result lines go (not owned; stdout by default). shopStyle: how it shops (ShopPolicy).
    // seed: where the moments it starts firing come from (a seeded run plays the same each time).
    explicit AutoPlayer(int stages = -1, std::FILE* out = stdout, ShopStyle shopStyle = ShopStyle::Saver,
                        std::uint32_t seed = 0);
    ~AutoPlayer() override;

    // Creates the process's player and registers its frame and end hooks with the run; a stalled
    // player ends the run with status 1.
    static void install(GameRun& run, int stages, ShopStyle shopStyle = ShopStyle::Saver,
                        std::uint32_t seed = 0);
    // The installed player, or null.
    static AutoPlayer* current();

    // One frame. Answers false once the run should end: enough results, or none for far too long
    // (then hasStalled).
    bool tick(std::uint64_t frame);
    bool hasStalled() const { return _stalled; }

    // Message handlers: the battle was cleared, an advertisement is loaded, one failed.
    void battleCleared(engine::Ref* argument);
    void adsLoaded(engine::Ref* argument);
    void adFailed(engine::Ref* argument);

    int getResults() const { return _report.getResults(); }
    int getWon() const { return _report.getWon(); }
    int getLost() const { return _report.getLost(); }
    double getGoldEarned() const { return _report.getGoldEarned(); }
    double getStageGoldEarned() const { return _report.getStageGoldEarned(); }
    double getGoldSpent() const { return _report.getGoldSpent(); }
    std::uint64_t getFrames() const { return _frame; }
    bool isHolding() const { return _holding; }
    bool adsOn() const { return _adsLoaded; }
    const std::string& getLastResult() const { return _report.getLastResult(); }
    const std::vector<Rest>& getRests() const { return _report.getRests(); }
    // The summary line (RunReport::summary).
    std::string summary() const { return _report.summary(_frame); }
    // Prints the summary line unless it was printed already.
    void finish() { _report.finish(_frame); }
    // Where the fire finger goes, in design points.
    engine::Point touchPoint() const;

    // Frames without a result after which the player gives up.
    static constexpr std::uint64_t kStallFrames = 60ull * 60ull * 6ull;

private:
    GameMainLayer* findBattle();
    void press();
    void lift();
    // Decides and queues at most one gesture; true when something was handled.
    bool handlePopup(UIPopup* popup);
    bool handleLoginReward();
    void handleShop(LevelUpLayer* shop);
    // A line about the player's decisions, shown with --verbose.
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void handleBattle();
    // Traces how far an attempt came when the stage ends: the enemy's hit points left and the
    // bullets left, so a loss reads as a near miss or not.
    void traceEnd(GameMainLayer* battle, int state);
    // Taps the button once it has stood still for a few frames.
    bool tapWhenSteady(WyButton* button);
    bool adsWantedFor(const engine::Ref* popup) const;

    int _stages;
    std::FILE* _out;
    RunReport _report;
    GameMainLayer* _battle = nullptr;
    bool _subscribed = false;
    bool _holding = false;
    bool _stalled = false;
    int _heldBullets = 0;
    std::uint64_t _heldSince = 0;
    bool _adsLoaded = false;
    // The popup whose advertisement failed last: it is answered plainly from then on.
    const engine::Ref* _adFailedFor = nullptr;
    const engine::Ref* _activePopup = nullptr;
    int _fightingStage = 0;
    // The battle state last seen, and the magazine at the stage's start (a supply adds to it).
    int _lastState = -1;
    int _magazine = 0;
    // The frame from which the attempt under way may be fired, and where such moments come from.
    std::uint64_t _fireFrom = 0;
    std::mt19937 _moments;
    std::uint64_t _lastResultFrame = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _stageStartFrame = 0;
    int _birdTriedStage = -1;
    // The second finger, which presses buttons and drags lists.
    GestureQueue _taps;
    // The button being watched before a tap, its centre and how long it stood there.
    const WyButton* _steadyButton = nullptr;
    engine::Point _steadyAt;
    int _steadyFrames = 0;
    // Shop visit bookkeeping.
    const LevelUpLayer* _shop = nullptr;
    int _shopActions = 0;
    std::uint64_t _shopFrames = 0;
    // Taps per choice in this visit (a choice names its price, so a bought level starts afresh), and
    // the choices given up after too many.
    std::map<std::string, int> _shopTries;
    std::set<std::string> _shopGivenUp;
    std::string _shopLastChoice;
    ShopStyle _shopStyle;
    // The last result was a loss: the next shop visit spends for the retry.
    bool _lost = false;
};

} // namespace host
