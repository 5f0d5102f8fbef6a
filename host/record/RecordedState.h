#pragma once

#include <array>
#include <cstddef>
#include <string>

// The game's state after a frame as a recording keeps it, so that a replay can say at which frame it
// first parted from the recorded session: a few values that any difference in play soon reaches.
// Each is kept as its text; a line written by hand may leave some out.
//
//   stage=2 gold=150 diamond=0 save=3f9a01c2 screens=GameMainLayer>LevelUpLayer+SetingsLayer
//   battle=1 hp=0 ammo=12 flying=0 coins=35 random=4521
//
// save is a digest of the three save documents (levels, settings, times, everything else they hold);
// screens the manager's stack, bottom first, then '+' and each open popup; battle the battle's state
// (0 fighting, 1 won, 2 lost), hp the enemy's hit points, ammo the hero's bullets, flying the
// bullets in the air, coins the gold picked up in the stage; random how many values the seeded random
// source has given. A value the game has nothing for (no battle yet) is "-".
namespace host {
namespace recording {

enum class StateField { Stage, Gold, Diamond, Save, Screens, Battle, Hp, Ammo, Flying, Coins, Random };
constexpr std::size_t kStateFieldCount = 11;

struct State {
    std::array<std::string, kStateFieldCount> values; // empty: not given

    std::string& operator[](StateField field) { return values[std::size_t(field)]; }
    const std::string& operator[](StateField field) const { return values[std::size_t(field)]; }
    bool operator==(const State& other) const { return values == other.values; }
};

// The field's name in a state line.
const char* stateFieldName(StateField field);

// The words of a state line: name=value for each field given, in the order above.
std::string stateText(const State& state);
// Reads the words of a state line (what follows "N state"). Values are kept in the form stateText
// writes ("150.0" reads as "150"), so two states compare by their text. False with the reason.
bool parseState(const std::string& words, State* out, std::string* why);

// How now differs from recorded, over the fields recorded gives ("gold 150, recorded 100; ..."); empty
// when it does not.
std::string stateDifference(const State& recorded, const State& now);

// A number's text as a state line writes it: the shortest that reads back the same; nan, inf, -inf.
std::string stateNumber(double value);

} // namespace recording
} // namespace host
