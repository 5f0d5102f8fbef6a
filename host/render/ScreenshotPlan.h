#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/render/SurfaceOptions.h"

namespace host {

// The pictures a surface writes: the final file and numbered frames; the first failure is kept for
// the surface's finish.
class ScreenshotPlan {
public:
    explicit ScreenshotPlan(const PictureOptions& pictures);
    bool wantsAny() const { return !_final.empty() || _every > 0; }
    bool dueAt(std::uint64_t frame) const { return _every > 0 && frame % std::uint64_t(_every) == 0; }
    bool wantsFinal() const { return !_final.empty(); }
    const std::string& finalPath() const { return _final; }
    std::string framePath(std::uint64_t frame) const;
    // Makes the output folder; false with a reason when it cannot be made.
    bool prepare(std::string* error) const;
    // Remembers the first failure for finish().
    void noteFailure(const std::string& path);
    // False with the first failure, if any.
    bool finish(std::string* error) const;

private:
    std::string _final;
    int _every;
    std::string _dir;
    std::string _failure;
};

// A window's pictures: the frame a window shows is gone after it is presented, and the last one is
// not known in advance, so each shown frame is read back while it is due or wanted last.
class WindowPictures {
public:
    // Reads the frame just drawn as RGBA, top row first; false when it cannot.
    using ReadBack = std::function<bool(int& width, int& height, std::vector<std::uint8_t>& rgba)>;
    WindowPictures(const PictureOptions& pictures, ReadBack read);
    bool prepare(std::string* error) const { return _plan.prepare(error); }
    // The frame (numbered from 1) is drawn and about to be presented.
    void drawn(std::uint64_t frame);
    // Writes the last frame kept; false with the first failure.
    bool finish(std::string* error);

private:
    ScreenshotPlan _plan;
    ReadBack _read;
    bool _lastKept = false;
    int _lastW = 0, _lastH = 0;
    std::vector<std::uint8_t> _last;
};

} // namespace host
