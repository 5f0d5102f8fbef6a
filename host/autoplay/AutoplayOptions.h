#pragma once

#include <string>

namespace host {

// How the built-in player shops.
enum class ShopStyle {
    // Saves for a newer weapon while one is on sale (the newest it can afford, else the nearest one
    // up), keeps the price of one about to unlock back from buffs, and after a lost stage spends its
    // savings on the weapons it carries.
    Saver,
    // Buys the newest weapon on sale newer than the one in use that it can afford, and otherwise the
    // cheapest thing it can; it never saves, keeps nothing back and shops the same after a loss.
    Plain,
};

// "saver" or "plain"; false for any other name.
bool shopStyleNamed(const std::string& name, ShopStyle* style);

// Whether and how the built-in player plays a run.
struct AutoplayOptions {
    bool on = false;
    int stages = -1; // results after which the run ends; -1: no limit
    ShopStyle shop = ShopStyle::Saver;
};

} // namespace host
