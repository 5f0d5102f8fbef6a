#include "host/OutputPaths.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/CommandLine.h"
#include "host/OutsideFiles.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Links followed before giving up, as the system does.
constexpr int kMaxLinks = 40;

// The store's own names: settings.db and everything the database keeps beside it, and the lock.
bool isStoreName(const std::string& name) {
    return name.rfind("settings.db", 0) == 0 || name == "settings.lock";
}

// Where writing to path would land: links followed at every step (the last one even when what it
// points to does not exist yet) and ".." taken after them, as the system takes them.
fs::path landing(const std::string& path) {
    std::error_code ec;
    fs::path at = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        fs::path parent = fs::weakly_canonical(at.parent_path(), ec);
        if (ec) parent = at.parent_path().lexically_normal();
        at = parent / at.filename();
        if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) break;
        at = target.is_absolute() ? target : parent / target;
    }
    return at.lexically_normal();
}

} // namespace

bool isSaveFile(const std::string& path, const std::string& saveDir) {
    if (path.empty() || saveDir.empty()) return false;
    std::error_code ec;
    const fs::path file = landing(path);
    fs::path dir = fs::weakly_canonical(fs::absolute(saveDir, ec), ec);
    if (ec) dir = fs::path(saveDir).lexically_normal();
    if (file.parent_path() == dir && isStoreName(file.filename().string())) return true;
    // A second name of the same file.
    if (!fs::is_regular_file(file, ec)) return false;
    fs::directory_iterator entry(dir, ec);
    for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
        std::error_code same;
        if (isStoreName(entry->path().filename().string()) && fs::equivalent(entry->path(), file, same))
            return true;
    }
    return false;
}

std::string refusedOutput(const Options& options, const std::string& saveDir) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--screenshot", &options.surface.pictures.screenshot},
        {"--out", &options.surface.pictures.outDir},
        {"--record", &options.record},
        {"--frame-log", &options.frameLog},
        {"--analytics", &options.services.analytics},
    };
    for (const auto& [option, path] : outputs)
        if (isSaveFile(*path, saveDir))
            return std::string(option) + " " + *path + " is the save's own file in " + saveDir +
                   ", which it would overwrite: give another path";
    // The picture is written whole when the run ends: a FIFO would hold the end until something reads.
    const std::string kind = notAFile(options.surface.pictures.screenshot);
    if (!kind.empty() && kind != "a device")
        return "--screenshot " + options.surface.pictures.screenshot + " is " + kind +
               ", not a file for the picture";
    return std::string();
}

} // namespace host
