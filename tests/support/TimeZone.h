#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace testing_support {

// The process's time zone (TZ) set for as long as this lives, then given back as it was.
class TimeZone {
public:
    TimeZone() = default;
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;
    ~TimeZone() {
        if (!_set) return;
        if (_hadZone)
            setenv("TZ", _previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    void set(const char* zone) {
        if (!_set) {
            const char* previous = std::getenv("TZ");
            _hadZone = previous != nullptr;
            _previous = previous ? previous : "";
            _set = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool _set = false;
    bool _hadZone = false;
    std::string _previous;
};

} // namespace testing_support
