#pragma once

#include <string>

namespace host {

// What the command line chooses of the simulated host services.
struct ServiceChoice {
    std::string ads = "fill"; // fill, none or fail
    double adSeconds = 1.5;   // how long an advertisement lasts
    bool adSecondsGiven = false;
    std::string analytics; // append the events to this file; empty: the debug log
};

} // namespace host
