#pragma once

#include <string>

#include "engine/base/Color.h"
#include "kit/WyLayer.h"

namespace engine {
class Sprite;
class LabelTTF;
} // namespace engine

// Label format of a progress bar.
enum WyProgressBarStyle {
    kWyProgressBarStyleValueAndMax = 0, // "25.000000/50.000000"
    kWyProgressBarStylePercent = 1,     // "50.000000%"
    kWyProgressBarStyleClock = 2,       // remaining (max - current) seconds as a clock
    kWyProgressBarStyleValue = 3,       // "25.000000"
    kWyProgressBarStyleNone = 4,        // no label
};

// A horizontal bar of three caller-supplied sprites: background, a fill showing the left
// part of its frame, and a head riding on the fill's right end; optional text label.
class WyProgressBar : public WyLayer {
public:
    // Builds the bar around the three sprites (which become its children). The label uses
    // "FZYHJW.ttf" at the given size. The maximum must be positive. Autoreleased, or null.
    static WyProgressBar* progressBarWithBgAndSize(engine::Sprite* background, engine::Sprite* fill,
                                                   engine::Sprite* head, WyProgressBarStyle style,
                                                   const char* fontName, float fontSize, double maximum,
                                                   bool showBackground);
    virtual bool initWithBgAndSize(engine::Sprite* background, engine::Sprite* fill, engine::Sprite* head,
                                   WyProgressBarStyle style, const char* fontName, float fontSize,
                                   double maximum, bool showBackground);

    // Sets the value (capped at the maximum) and redraws fill, head and label.
    void setProgress(double value);
    // New maximum; the value is lowered to it when above.
    void setProgressMax(double maximum);
    // Animates from the current value to the target over the duration (seconds), in whole steps.
    void progressTo(double target, float duration);
    void setProgressLabelColor(const engine::Color3B& color);
    // Replaces the label with a new one showing the text.
    void drawLineFont(const std::string& text, const engine::Color3B& color);

    void update(float dt) override;

    double getProgress() const { return _current; }
    double getProgressMax() const { return _maximum; }
    engine::LabelTTF* getLabel() const { return _label; }
    const std::string& getLabelText() const { return _labelText; }
    engine::Sprite* getFill() const { return _fill; }
    engine::Sprite* getHead() const { return _head; }
    engine::Sprite* getBackground() const { return _background; }
    // Width of the fill's visible part.
    float getFillWidth() const { return _fillWidth; }

private:
    std::string styleText() const;

    engine::LabelTTF* _label = nullptr;
    std::string _labelText;
    engine::Color3B _labelColor{255, 255, 255};
    engine::Size _barSize;
    engine::Sprite* _background = nullptr;
    engine::Sprite* _fill = nullptr;
    engine::Sprite* _head = nullptr;
    WyProgressBarStyle _style = kWyProgressBarStyleValueAndMax;
    float _fontSize = 0.f;
    float _animDuration = 0.f;
    double _maximum = 0;
    double _current = 0;
    double _animDelta = 0;
    double _animStart = 0;
    float _animElapsed = 0.f;
    engine::Rect _fillRect;
    bool _fillRectRotated = false;
    engine::Size _fillUntrimmedSize;
    float _fillWidth = 0.f;
};
