/*
 * Shows a value as a fill strip of matching width, with a head at its end and an optional text
 * label. All changes funnel into setProgress, which caps the value, cuts the fill's texture, moves
 * fill and head and redraws the label. progressTo only records start, distance and duration;
 * update then feeds setProgress frame by frame until the time is up. The geometry captured at init
 * from the full fill sprite is the base of every later calculation.
 */
#include "kit/WyProgressBar.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "kit/WyUtils.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
// The one font the bar's label uses.
const char* const kLabelFont = "FZYHJW.ttf";
// Height of the head on the bar, as a fraction of the bar's height.
constexpr float kHeadHeight = 0.54f;

std::string format(const char* pattern, double a, double b = 0) {
    // snprintf cuts longer text at 127 characters instead of overrunning the buffer.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}
} // namespace

WyProgressBar* WyProgressBar::progressBarWithBgAndSize(engine::Sprite* background, engine::Sprite* fill,
                                                       engine::Sprite* head, WyProgressBarStyle style,
                                                       const char* fontName, float fontSize, double maximum,
                                                       bool showBackground) {
    auto* bar = new WyProgressBar();
    if (bar->initWithBgAndSize(background, fill, head, style, fontName, fontSize, maximum, showBackground)) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool WyProgressBar::initWithBgAndSize(engine::Sprite* background, engine::Sprite* fill, engine::Sprite* head,
                                      WyProgressBarStyle style, const char*, float fontSize, double maximum,
                                      bool showBackground) {
    // All three sprites are required, and this runs before any of them is used.
    if (!background || !fill || !head) return false;
    if (!WyLayer::init()) return false;
    _label = nullptr;
    setIgnoreAnchorPointForPosition(false);
    _barSize = background->getContentSize();
    setContentSize(_barSize);
    _background = background;
    _fill = fill;
    _head = head;
    _maximum = maximum;
    _fontSize = fontSize;
    _current = 0;
    Point centre(_barSize.width / 2, _barSize.height / 2);
    _background->setAnchorPoint(Point(0.5f, 0.5f));
    _background->setPosition(centre);
    _fill->setAnchorPoint(Point(0.5f, 0.5f));
    _fill->setPosition(centre);
    // Taken while the fill still shows its whole texture. setProgress narrows that rectangle, so
    // reading it later would make each width a share of an already shortened strip.
    _fillRect = _fill->getTextureRect();
    _fillRectRotated = _fill->isTextureRectRotated();
    _fillUntrimmedSize = _fill->getContentSize();
    // Anchored at its left edge, so the head starts exactly where the fill ends.
    _head->setAnchorPoint(Point(0.f, 0.5f));
    _style = style;
    _background->setVisible(showBackground);
    addChild(_background);
    addChild(_fill);
    addChild(_head);
    if (_style != kWyProgressBarStyleNone) drawLineFont("", _labelColor);
    // Needs the rectangles, the style and the maximum set above, so it comes last.
    setProgress(0);
    return true;
}

std::string WyProgressBar::styleText() const {
    switch (_style) {
    case kWyProgressBarStyleValueAndMax:
        return format("%lf/%lf", _current, _maximum);
    case kWyProgressBarStylePercent:
        return format("%lf%%", _maximum > 0 ? _current * 100 / _maximum : 0.0);
    case kWyProgressBarStyleClock: {
        double left = _maximum - _current;
        // Fractions of a second are dropped: maximum 90 and current 30.5 leave 59.5, shown as 59
        // seconds. The floor at zero matters because converting a negative double to unsigned is
        // undefined.
        return WyStringFromSecondsClockStyle(left > 0 ? static_cast<unsigned>(left) : 0u);
    }
    case kWyProgressBarStyleValue:
        return format("%lf", _current);
    default:
        return std::string();
    }
}

void WyProgressBar::setProgress(double value) {
    if (value > _maximum) value = _maximum;
    _current = value;
    // A bar without a positive maximum shows empty rather than dividing by zero.
    double width = _maximum > 0 ? value * _fillRect.size.width / _maximum : 0.0;
    _fillWidth = static_cast<float>(width);
    _fill->setTextureRect(Rect(_fillRect.origin, Size(_fillWidth, _fillRect.size.height)), _fillRectRotated,
                          _fillUntrimmedSize);
    // The first term is the margin left of a centred fill. On a 200 wide bar with a 180 wide fill,
    // value 25 of 50 gives a fill width of 90 and a head at 10 + 90 = 100.
    float headX = (_barSize.width - _fillRect.size.width) * 0.5f + _fillWidth;
    _head->setPosition(Point(headX, _barSize.height * kHeadHeight));
    // The fill is anchored at its centre, so it moves as it narrows to keep its left end still. In
    // the same example it goes to 100 - 45 = 55, and its left end stays at 10.
    _fill->setPosition(Point(headX - _fillWidth * 0.5f, _fill->getPositionY()));
    if (_style != kWyProgressBarStyleNone) drawLineFont(styleText(), _labelColor);
}

void WyProgressBar::setProgressMax(double maximum) {
    _maximum = maximum;
    // Runs even if the value stays the same, because the width and text depend on the maximum.
    // Lowering it from 100 to 50 turns a current 80 into 50.
    setProgress(std::fmin(_current, maximum));
}

// Starts from the value shown now, so a call during a running animation continues from there. The
// target is not capped here: one above the maximum makes the bar reach full before the duration
// ends.
void WyProgressBar::progressTo(double target, float duration) {
    _animDuration = duration;
    _animStart = _current;
    _animDelta = target - _current;
    _animElapsed = 0.f;
    unscheduleUpdate();
    scheduleUpdate();
}

void WyProgressBar::update(float dt) {
    _animElapsed += dt;
    // Also catches a zero duration on the first frame, so the division below does not see it.
    if (_animElapsed >= _animDuration) {
        setProgress(_animStart + _animDelta);
        unscheduleUpdate();
        return;
    }
    // Whole steps on the way; the last frame sets the exact target.
    double step = static_cast<double>(_animElapsed) * _animDelta / _animDuration;
    double v = std::trunc(static_cast<float>(step));
    double s = std::trunc(v + _animStart);
    // A negative step is skipped for this frame; the animation goes on.
    if (s < 0) return;
    setProgress(s);
}

void WyProgressBar::setProgressLabelColor(const engine::Color3B& color) {
    _labelColor = color;
    if (_style != kWyProgressBarStyleNone) drawLineFont(_labelText, _labelColor);
}

// Replaces the label instead of editing it. The text may be _labelText itself, passed by
// setProgressLabelColor, so that member must not be cleared before the new label is made.
void WyProgressBar::drawLineFont(const std::string& text, const engine::Color3B& color) {
    if (_label) {
        _label->removeFromParentAndCleanup(true);
        _label = nullptr;
    }
    _label = engine::LabelTTF::create(text.c_str(), kLabelFont, _fontSize);
    // Stored before the null check, so a later colour change can retry with the same text.
    _labelText = text;
    if (!_label) return;
    _label->setColor(color);
    _label->setPosition(Point(_barSize.width / 2, _barSize.height / 2));
    addChild(_label);
}
