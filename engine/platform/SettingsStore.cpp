#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

const char* kTag = "settings";

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A prepared statement finalised on every path.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

// Failures that mean the file itself is bad, as opposed to a busy or full system.
bool isDamage(int code) {
    switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_ERROR:
        return true;
    default:
        return false;
    }
}

std::string timeStamp() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

SettingsStore* SettingsStore::getInstance() {
    static SettingsStore* store = new SettingsStore();
    return store;
}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& dir) {
    close();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    std::string path = dir.empty() ? std::string("settings.db") : dir;
    if (!dir.empty() && path.back() != '/') path += '/';
    if (!dir.empty()) path += "settings.db";

    int failure = SQLITE_OK;
    if (openFile(path, &failure)) return true;
    // Busy, locked, out of memory or disk: the file may be fine (another running copy holds it); touch
    // nothing.
    if (!isDamage(failure)) {
        log::warn(kTag, "cannot open %s: %s", path.c_str(), sqlite3_errstr(failure));
        return false;
    }
    // The file is no usable database: keep it for the player, start afresh.
    if (!moveAside(path, sqlite3_errstr(failure))) return false;
    return openFile(path, &failure);
}

bool SettingsStore::openFile(const std::string& path, int* failure) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        *failure = code & 0xff;
        sqlite3_close(db);
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db, 2000);
    // A file opened read-only cannot keep the player's progress.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY);
    if (!exec(db, "PRAGMA journal_mode=WAL")) return fail(sqlite3_extended_errcode(db));
    if (!exec(db, "PRAGMA synchronous=FULL")) return fail(sqlite3_extended_errcode(db));
    {
        // quick_check reads every page: a damaged or truncated file fails here, before anything is written.
        Statement check(db, "PRAGMA quick_check");
        if (!check) return fail(sqlite3_extended_errcode(db));
        int step = sqlite3_step(check.stmt);
        if (step != SQLITE_ROW)
            return fail(step == SQLITE_DONE ? SQLITE_CORRUPT : sqlite3_extended_errcode(db));
        const unsigned char* answer = sqlite3_column_text(check.stmt, 0);
        if (!answer || std::string(reinterpret_cast<const char*>(answer)) != "ok")
            return fail(SQLITE_CORRUPT);
    }
    if (!exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) {
        return fail(sqlite3_extended_errcode(db));
    }
    {
        Statement probe(db, "SELECT key, value FROM settings LIMIT 1");
        int step = probe ? sqlite3_step(probe.stmt) : SQLITE_ERROR;
        // A table of another shape under our name is no store of ours.
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return fail(probe ? sqlite3_extended_errcode(db) : SQLITE_CORRUPT);
    }
    _db = db;
    _path = path;
    _inTransaction = false;
    return true;
}

bool SettingsStore::moveAside(const std::string& path, const char* reason) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log::warn(kTag, "cannot open %s", path.c_str());
        return false;
    }
    std::string base = path + ".corrupt-" + timeStamp();
    std::string target = base;
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) {
        log::warn(kTag, "cannot open %s (%s) and cannot move it aside: %s", path.c_str(), reason,
                  ec.message().c_str());
        return false;
    }
    // The log and index belong to the damaged file; keep them with it so nothing replays into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) {
            std::filesystem::rename(path + suffix, target + suffix, ignored);
        }
    }
    log::warn(kTag, "%s is unreadable (%s); kept as %s, starting a fresh store", path.c_str(), reason,
              target.c_str());
    return true;
}

bool SettingsStore::beginIfNeeded() {
    if (!_db) return false;
    if (_inTransaction) return true;
    if (!exec(_db, "BEGIN IMMEDIATE")) {
        log::warnOnce(kTag, "cannot write %s: %s", _path.c_str(), sqlite3_errmsg(_db));
        return false;
    }
    _inTransaction = true;
    return true;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    if (!_db) return defaultValue;
    Statement q(_db, "SELECT value FROM settings WHERE key = ?1");
    if (!q) return defaultValue;
    q.bind(1, key);
    if (sqlite3_step(q.stmt) != SQLITE_ROW) return defaultValue;
    const unsigned char* text = sqlite3_column_text(q.stmt, 0);
    int length = sqlite3_column_bytes(q.stmt, 0);
    if (!text) return std::string();
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

bool SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    if (!beginIfNeeded()) return false;
    Statement q(_db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    if (!q) return false;
    q.bind(1, key);
    q.bind(2, value);
    if (sqlite3_step(q.stmt) != SQLITE_DONE) {
        log::warnOnce(kTag, "cannot write %s: %s", _path.c_str(), sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    if (!hasKey(key)) return defaultValue;
    std::string v = getStringForKey(key);
    if (v == "true") return true;
    if (v == "false") return false;
    return defaultValue;
}

bool SettingsStore::setBoolForKey(const std::string& key, bool value) {
    return setStringForKey(key, value ? "true" : "false");
}

bool SettingsStore::hasKey(const std::string& key) {
    if (!_db) return false;
    Statement q(_db, "SELECT 1 FROM settings WHERE key = ?1");
    if (!q) return false;
    q.bind(1, key);
    return sqlite3_step(q.stmt) == SQLITE_ROW;
}

bool SettingsStore::removeKey(const std::string& key) {
    if (!beginIfNeeded()) return false;
    Statement q(_db, "DELETE FROM settings WHERE key = ?1");
    if (!q) return false;
    q.bind(1, key);
    return sqlite3_step(q.stmt) == SQLITE_DONE;
}

bool SettingsStore::flush() {
    if (!_db) return false;
    if (!_inTransaction) return true;
    if (exec(_db, "COMMIT")) {
        _inTransaction = false;
        if (_commitListener) _commitListener();
        return true;
    }
    log::warnOnce(kTag, "cannot save %s: %s", _path.c_str(), sqlite3_errmsg(_db));
    // A failed commit may have rolled the transaction back; the next set opens a new one.
    _inTransaction = sqlite3_get_autocommit(_db) == 0;
    return false;
}

std::vector<std::uint8_t> SettingsStore::snapshot() {
    std::vector<std::uint8_t> bytes;
    // Inside an open transaction the copy would carry sets that are not committed.
    if (!_db || _inTransaction) return bytes;
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(_db, "main", &size, 0);
    if (!data) {
        log::warnOnce(kTag, "cannot copy %s: %s", _path.c_str(), sqlite3_errmsg(_db));
        return bytes;
    }
    bytes.assign(data, data + size);
    sqlite3_free(data);
    return bytes;
}

void SettingsStore::close() {
    if (!_db) return;
    flush();
    if (_inTransaction) exec(_db, "ROLLBACK");
    closeHandle();
}

void SettingsStore::closeHandle() {
    sqlite3_close(_db);
    _db = nullptr;
    _inTransaction = false;
    _path.clear();
}

} // namespace engine
