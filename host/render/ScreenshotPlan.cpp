/*
 * Decides which frames become PNG files, names them and remembers the first failure until finish.
 * ScreenshotPlan holds these rules for any surface; WindowPictures adds a copy of the last frame
 * for windows, whose pixels are lost once presented. prepare comes before the first frame, drawn
 * before each present and finish last.
 */
#include "host/render/ScreenshotPlan.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/media/Image.h"

namespace host {

ScreenshotPlan::ScreenshotPlan(const PictureOptions& pictures)
    : _final(pictures.screenshot), _every(pictures.every), _dir(pictures.outDir) {
    if (_every > 0 && _dir.empty()) _dir = ".";
}

std::string ScreenshotPlan::framePath(std::uint64_t frame) const {
    char name[64];
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(_dir) / name).string();
}

bool ScreenshotPlan::prepare(std::string* error) const {
    // Only numbered frames need the folder, so a run with just a final picture creates none.
    if (_every <= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    if (ec && !std::filesystem::is_directory(_dir)) {
        if (error) *error = "cannot create the screenshot folder " + _dir + ": " + ec.message();
        return false;
    }
    return true;
}

void ScreenshotPlan::noteFailure(const std::string& path) {
    if (_failure.empty()) _failure = "cannot write the screenshot " + path;
}

bool ScreenshotPlan::finish(std::string* error) const {
    if (_failure.empty()) return true;
    if (error) *error = _failure;
    return false;
}

WindowPictures::WindowPictures(const PictureOptions& pictures, ReadBack read)
    : _plan(pictures), _read(std::move(read)) {}

void WindowPictures::drawn(std::uint64_t frame) {
    const bool due = _plan.dueAt(frame);
    // Reading pixels back is slow, so frames that no picture needs skip it.
    if (!due && !_plan.wantsFinal()) return;
    // One read-back serves the numbered picture and the last frame kept.
    _lastKept = _read(_lastW, _lastH, _last);
    if (!due) return;
    const std::string path = _plan.framePath(frame);
    if (!_lastKept || !engine::writePng(path, _lastW, _lastH, _last.data())) _plan.noteFailure(path);
}

// A final picture that was wanted but has no kept pixels, because no frame was drawn or the last
// read-back failed, counts as a failure.
bool WindowPictures::finish(std::string* error) {
    if (_plan.wantsFinal() &&
        (!_lastKept || !engine::writePng(_plan.finalPath(), _lastW, _lastH, _last.data())))
        _plan.noteFailure(_plan.finalPath());
    return _plan.finish(error);
}

} // namespace host
