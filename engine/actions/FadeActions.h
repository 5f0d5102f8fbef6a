#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"

namespace engine {

// Changes the target's opacity (0..255) from its current value to a given one over a
// duration (seconds); ends exactly on it.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool initWithDuration(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t _toOpacity = 255;
    std::uint8_t _fromOpacity = 255;
};

// Fades the target from its current opacity up to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// Fades the target from its current opacity down to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Changes the target's colour to a given one over a duration (seconds).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool initWithDuration(float duration, const Color3B& color);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to;
    Color3B _from;
};

// Shifts the target's colour by signed amounts per channel over a duration (seconds);
// channels stop at 0 and 255 instead of wrapping round.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, short deltaRed, short deltaGreen, short deltaBlue);
    bool initWithDuration(float duration, short deltaRed, short deltaGreen, short deltaBlue);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    short _deltaR = 0, _deltaG = 0, _deltaB = 0;
    Color3B _from;
};

} // namespace engine
