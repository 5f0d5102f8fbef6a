/*
 * Gives the tests two independent views of a save: the rows of settings.db, read directly through
 * SQLite, and the JSON the application prints when run as a child. readStore() and readTrace()
 * both yield SaveState maps, so a stored state, once narrowed by saveEntries(), can be compared
 * with the traced commits by ==. The remaining functions supply paths, device settings and plain
 * file and text handling.
 */
#include "ReliabilitySupport.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace reliability {

namespace fs = std::filesystem;

std::vector<std::string> quietDevices() {
    return {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
}

std::string appPath() {
    return SWINGSHOT_EXE;
}
std::string tracedAppPath() {
    return SWINGSHOT_TRACED_EXE;
}
std::string assetsPath() {
    return SWINGSHOT_ASSETS_DIR;
}

// The state is cleared first, so old entries never survive a failure; after an error partway
// through, it can still hold the rows read until then.
bool readStore(const std::string& dir, SaveState* state) {
    state->clear();
    const std::string path = dir + "/settings.db";
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it must be closed
        // too.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        (*state)[key ? key : ""] =
            std::string(value ? value : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
    }
    // The loop also ends on an error such as a busy or damaged database; only SQLITE_DONE proves
    // that every row was read.
    ok = ok && step == SQLITE_DONE;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

// There is no surrounding transaction: each insert commits by itself, so a failure leaves the
// earlier entries written. Keys not in entries keep their stored values.
bool writeStore(const std::string& dir, const SaveState& entries) {
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/settings.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok =
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& entry : entries) {
        sqlite3_stmt* stmt = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                                      &stmt, nullptr) == SQLITE_OK;
        if (!ok) break;
        sqlite3_bind_text(stmt, 1, entry.first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, entry.second.data(), static_cast<int>(entry.second.size()),
                          SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return ok;
}

// A key that is absent stays absent instead of becoming an empty text, so comparing two results
// also tells a missing document from an empty one.
SaveState saveEntries(const SaveState& all) {
    SaveState picked;
    for (const char* key : {"is_new_user", "base_info", "heros_info", "weapons_info"}) {
        auto found = all.find(key);
        if (found != all.end()) picked[key] = found->second;
    }
    return picked;
}

// Parses forward and stops at the first malformed or incomplete record, keeping those before it. A
// missing or empty file gives no records.
std::vector<SaveState> readTrace(const std::string& path) {
    std::vector<SaveState> records;
    const std::string text = readFile(path);
    std::size_t at = 0;
    auto line = [&](std::string* out) {
        std::size_t end = text.find('\n', at);
        // Text without a closing newline is not a line, so a length cut from 1234 to 12 is never
        // taken as a number.
        if (end == std::string::npos) return false;
        *out = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string head;
    while (line(&head)) {
        if (head != "record") break;
        SaveState record;
        bool complete = false;
        std::string entry;
        while (line(&entry)) {
            if (entry == "end") {
                complete = true;
                break;
            }
            std::size_t space = entry.rfind(' ');
            if (space == std::string::npos) break;
            std::size_t length = std::stoul(entry.substr(space + 1));
            // Values are taken by length, since they may contain newlines or a line reading "end".
            // For "record\nbase_info 2\n{}\nend\n" (26 bytes), at is 19 after the header; 19 + 2 +
            // 1 = 22 fits, and reading resumes at 22, on "end".
            if (at + length + 1 > text.size()) break;
            record[entry.substr(0, space)] = text.substr(at, length);
            at += length + 1;
        }
        if (!complete) break;
        records.push_back(record);
    }
    return records;
}

// On failure *why holds the reason; on success it is left untouched. A child killed by a signal,
// the 60-second timeout included, shows status -1 and its signal number.
bool printSave(const std::string& dir, const std::string& workDir, Json::Value* save, std::string* why) {
    ChildResult r = runChild(appPath(), {"--print-save", "--save-dir", dir}, quietDevices(), workDir, 60);
    if (!r.exited || r.status != 0) {
        *why = "--print-save failed (status " + std::to_string(r.status) + ", signal " +
               std::to_string(r.signal) + "): " + r.err;
        return false;
    }
    Json::Reader reader;
    if (!reader.parse(r.out, *save, false) || !save->isObject()) {
        *why = "--print-save printed no JSON object: " + r.out.substr(0, 200);
        return false;
    }
    return true;
}

// Files of the same name are overwritten, while others already in dir stay. Filesystem errors come
// back as false through the error code.
bool copyAssets(const std::string& dir) {
    std::error_code ec;
    fs::copy(assetsPath(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// A line counts once however often it holds needle, and an empty needle counts every line: "a\nb"
// gives 2, an empty text 0.
int linesContaining(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

} // namespace reliability
