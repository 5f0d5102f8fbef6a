#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class GameMainLayer;

namespace host {

// What the stage looked like when its battle was cleared: everything of a stage is gone by then but
// the hidden stage panel, which the counts leave out.
struct StageRest {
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

// The built-in player's account of a run: one line per stage result ("stage 3 won, 1.23K gold",
// "stage 3 lost"), the gold earned and spent, the resting counts after every result, and the
// summary line at the end. Main loop thread only.
class RunReport {
public:
    // out: where the lines go (not owned).
    explicit RunReport(std::FILE* out) : _out(out) {}

    // The gold now: rises since the last call count as earned, falls as spent. The first rise after
    // a result is its collection, all at once: the stage's own coins, then the bonus.
    void trackGold(double gold);
    // A stage result with the coins picked up in it (paid by the collection that follows, won or
    // lost); prints its line.
    void stageWon(int stage, double stageGold);
    void stageLost(int stage, double stageGold);
    // Counts the cleared battle's scene, physics world and memory for the stage just ended.
    void measureRest(GameMainLayer* battle, int stage);
    // "10 stages: 9 won, 1 lost; gold 1.2K earned (stages 700, rewards 500), 900 spent; 12345 frames,
    // 205.8 s of play" ("1 stage: ..." for one). Stages: the coins picked up in the stages, paid by their
    // collections; rewards: the rest (collection bonus and wheel, login and offline rewards).
    std::string summary(std::uint64_t frames) const;
    // Prints the summary line, once however often it is called.
    void finish(std::uint64_t frames);

    int getResults() const { return _won + _lost; }
    int getWon() const { return _won; }
    int getLost() const { return _lost; }
    double getGoldEarned() const { return _goldEarned; }
    double getStageGoldEarned() const { return _stageGoldEarned; }
    double getGoldSpent() const { return _goldSpent; }
    // Whether the last result's stage coins are still to be paid by its collection.
    bool isCollectionDue() const { return _uncollectedStageGold > 0.0; }
    const std::string& getLastResult() const { return _lastResult; }
    const std::vector<StageRest>& getRests() const { return _rests; }

private:
    void result(const std::string& line);

    std::FILE* _out;
    int _won = 0;
    int _lost = 0;
    double _lastGold = -1.0;
    double _goldEarned = 0.0;
    double _stageGoldEarned = 0.0;
    // The last result's stage gold that its collection has not paid yet.
    double _uncollectedStageGold = 0.0;
    double _goldSpent = 0.0;
    std::string _lastResult;
    std::vector<StageRest> _rests;
    bool _finished = false;
};

} // namespace host
