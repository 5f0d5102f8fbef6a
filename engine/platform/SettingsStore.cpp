#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
        // A statement that fails to compile leaves stmt null, which operator bool reports;
        // finalising null does nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
    // Parameter indexes start at 1, matching ?1 and ?2 in the SQL. SQLITE_TRANSIENT makes SQLite
    // copy the text, so it need not outlive the call.
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

// Failures that mean the file itself is bad, as opposed to one we may not or cannot reach just now (busy,
// read-only, no permission, no descriptors left, a full disk).
bool isDamage(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

const char* const kLockName = "settings.lock";

// The log is folded into the file once it holds this many pages (SQLite's default is 1000, some 4 MB,
// dozens of stages of play): about a stage's worth, so a full disk meets a log that is written over
// again, not one that still has to grow. Each fold costs one more fsync.
constexpr int kCheckpointPages = 16;
// A log grown past this by one large commit is cut back to it when it is next written over.
const char* const kJournalLimit = "PRAGMA journal_size_limit=262144";

std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A file: URI for the path; every byte outside the plain set is percent-encoded.
std::string fileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string timeStamp() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    // Eight digits, a hyphen and six digits make 15 characters, well within the buffer. The time
    // is local.
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

SettingsStore* SettingsStore::getInstance() {
    // The instance is not deleted at exit, so pending sets reach the file only through flush(),
    // close() or another open().
    static SettingsStore* store = new SettingsStore();
    return store;
}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& dir) {
    close();
    resetFailures();
    _openError.clear();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    const std::string shown = dir.empty() ? std::string(".") : dir;
    if (!lockDirectory(dir)) return false;
    const std::string path = joinPath(dir, "settings.db");

    int failure = SQLITE_OK;
    if (openFile(path, &failure)) return true;
    // The file may be fine (busy, read-only, out of reach just now): touch nothing.
    if (!isDamage(failure)) {
        _openError =
            "cannot open the save in " + shown + ": " + sqlite3_errstr(failure) + "; nothing was changed";
        unlockDirectory();
        return false;
    }
    // The file is no usable database: keep it for the player, start afresh.
    if (!moveAside(path, sqlite3_errstr(failure))) {
        unlockDirectory();
        return false;
    }
    if (openFile(path, &failure)) return true;
    _openError = "cannot open the save in " + shown + ": " + sqlite3_errstr(failure);
    unlockDirectory();
    return false;
}

bool SettingsStore::openReadOnly(const std::string& dir) {
    close();
    resetFailures();
    _openError.clear();
    const std::string shown = dir.empty() ? std::string(".") : dir;
    const std::string path = joinPath(dir, "settings.db");
    if (!exists(path)) {
        _openError = "no save in " + shown;
        return false;
    }
    int failure = SQLITE_OK;
    if (openReadOnlyFile(path, &failure)) return true;
    _openError = "cannot read the save in " + shown + ": " + sqlite3_errstr(failure);
    return false;
}

void SettingsStore::setBusyTimeout(int milliseconds) {
    _busyTimeoutMs = milliseconds > 0 ? milliseconds : 0;
    if (_db) sqlite3_busy_timeout(_db, _busyTimeoutMs);
}

bool SettingsStore::lockDirectory(const std::string& dir) {
    const std::string shown = dir.empty() ? std::string(".") : dir;
    const std::string lockPath = joinPath(dir, kLockName);
    // Read access is enough for the lock. Close-on-exec: a program the host starts must not keep the
    // directory held.
    int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        _openError =
            "cannot open the save in " + shown + ": " + std::strerror(errno) + "; nothing was changed";
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        _openError = errno == EWOULDBLOCK ? "the save in " + shown + " is in use by another running copy"
                                          : "cannot open the save in " + shown + ": " + std::strerror(errno) +
                                                "; nothing was changed";
        ::close(fd);
        return false;
    }
    _lockFd = fd;
    return true;
}

void SettingsStore::unlockDirectory() {
    if (_lockFd < 0) return;
    // Closing drops the lock; the file stays, so no other copy can race on its creation.
    ::close(_lockFd);
    _lockFd = -1;
}

bool SettingsStore::openFile(const std::string& path, int* failure) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Called only once every statement is finalised, so the close really releases the file.
    auto fail = [&](int code) {
        *failure = code & 0xff;
        sqlite3_close(db);
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db, _busyTimeoutMs);
    // A file opened read-only cannot keep the player's progress.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY);
    if (!exec(db, "PRAGMA journal_mode=WAL")) return fail(sqlite3_extended_errcode(db));
    if (!exec(db, "PRAGMA synchronous=FULL")) return fail(sqlite3_extended_errcode(db));
    sqlite3_wal_autocheckpoint(db, kCheckpointPages);
    if (!exec(db, kJournalLimit)) return fail(sqlite3_extended_errcode(db));
    int code = SQLITE_OK;
    {
        // quick_check reads every page: a damaged or truncated file fails here, before anything is written.
        Statement check(db, "PRAGMA quick_check");
        if (!check) {
            code = sqlite3_extended_errcode(db);
        } else {
            int step = sqlite3_step(check.stmt);
            const unsigned char* answer = step == SQLITE_ROW ? sqlite3_column_text(check.stmt, 0) : nullptr;
            if (step == SQLITE_DONE)
                code = SQLITE_CORRUPT;
            else if (step != SQLITE_ROW)
                code = sqlite3_extended_errcode(db);
            else if (!answer || std::string(reinterpret_cast<const char*>(answer)) != "ok")
                code = SQLITE_CORRUPT;
        }
    }
    if (code != SQLITE_OK) return fail(code);
    if (!exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) {
        return fail(sqlite3_extended_errcode(db));
    }
    {
        Statement probe(db, "SELECT key, value FROM settings LIMIT 1");
        int step = probe ? sqlite3_step(probe.stmt) : SQLITE_ERROR;
        // A table of another shape under our name is no store of ours.
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            code = probe ? sqlite3_extended_errcode(db) : SQLITE_NOTADB;
        if ((code & 0xff) == SQLITE_ERROR) code = SQLITE_NOTADB;
    }
    if (code != SQLITE_OK) return fail(code);
    _db = db;
    _path = path;
    _inTransaction = false;
    _readOnly = false;
    resetFailures();
    return true;
}

bool SettingsStore::openReadOnlyFile(const std::string& path, int* failure) {
    // Without a log beside it the file alone is the whole save: read it as it is, so that no log or
    // index file is created next to it. With one, read through it (a running copy may be adding to it).
    const bool alone = !exists(path + "-wal") && !exists(path + "-shm");
    const std::string uri = fileUri(path) + (alone ? "?immutable=1" : "?readonly_shm=1");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    int code = rc;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, _busyTimeoutMs);
        Statement probe(db, "SELECT key, value FROM settings LIMIT 1");
        int step = probe ? sqlite3_step(probe.stmt) : SQLITE_ERROR;
        if (step != SQLITE_ROW && step != SQLITE_DONE) code = sqlite3_extended_errcode(db);
        if (!probe) code = sqlite3_extended_errcode(db);
    }
    if (code != SQLITE_OK) {
        *failure = code & 0xff;
        sqlite3_close(db);
        return false;
    }
    _db = db;
    _path = path;
    _inTransaction = false;
    _readOnly = true;
    resetFailures();
    return true;
}

bool SettingsStore::moveAside(const std::string& path, const char* reason) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        _openError = "cannot open " + path + ": " + reason;
        return false;
    }
    std::string base = path + ".corrupt-" + timeStamp();
    std::string target = base;
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) {
        _openError = "cannot open " + path + " (" + reason + ") and cannot move it aside: " + ec.message();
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
    if (!_db || _readOnly) return false;
    if (_inTransaction) return true;
    // Sets that a failed commit left go into this transaction first; the log is folded in before, so
    // that they may fit where it was.
    const bool rewrite = !_pending.empty();
    if (rewrite) checkpoint();
    if (!exec(_db, "BEGIN IMMEDIATE")) {
        writeFailed("cannot write");
        return false;
    }
    _inTransaction = true;
    if (rewrite && !rewritePending()) {
        writeFailed("cannot write");
        return _inTransaction;
    }
    return true;
}

bool SettingsStore::writeEntry(const std::string& key, const std::optional<std::string>& value) {
    // A table that refuses changes (a view, say) already fails to prepare.
    Statement q(_db, value ? "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)"
                           : "DELETE FROM settings WHERE key = ?1");
    if (!q) return false;
    q.bind(1, key);
    if (value) q.bind(2, *value);
    return sqlite3_step(q.stmt) == SQLITE_DONE;
}

bool SettingsStore::rewritePending() {
    for (const auto& entry : _pending) {
        if (!writeEntry(entry.first, entry.second)) return false;
    }
    return true;
}

void SettingsStore::checkpoint() {
    // Passive: never waits on a reader (a copy printing the save). A full disk may refuse it too; the
    // next change tries again.
    sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SettingsStore::resetFailures() {
    _writeFailures = 0;
    _failing = false;
    _failureSaid = false;
    _recoverySaid = false;
    _lost.clear();
    _endedUnsaved = false;
    _pending.clear();
}

void SettingsStore::writeFailed(const char* what, const std::string* lostKey) {
    ++_writeFailures;
    if (lostKey) _lost.insert(*lostKey);
    // Said once for the store: on a disk that stays nearly full, saving fails and resumes again and
    // again, and every time would repeat it. Whatever the verbosity: progress may be lost.
    if (!_failureSaid)
        log::warnAlways(kTag, "%s %s: %s; what was saved before is kept", what, _path.c_str(),
                        sqlite3_errmsg(_db));
    _failureSaid = true;
    _failing = true;
    // A failure may have rolled the transaction back; the next set opens a new one.
    _inTransaction = sqlite3_get_autocommit(_db) == 0;
    // A rolled-back commit's sets are kept for the next try; folding the log in now makes room for it.
    if (!_inTransaction && !_pending.empty()) checkpoint();
}

bool SettingsStore::hasUnsavedChanges() const {
    if (!_db) return _endedUnsaved;
    return (_failing && !_pending.empty()) || !_lost.empty();
}

const std::optional<std::string>* SettingsStore::pendingValue(const std::string& key) const {
    auto it = _pending.find(key);
    return it == _pending.end() ? nullptr : &it->second;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    if (!_db) return defaultValue;
    if (const std::optional<std::string>* pending = pendingValue(key)) return pending->value_or(defaultValue);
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
    if (writeEntry(key, value)) {
        _pending[key] = value;
        return true;
    }
    writeFailed("cannot write", &key);
    return false;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    if (!hasKey(key)) return defaultValue;
    std::string v = getStringForKey(key);
    // The match is exact: "TRUE" or "1" gives the default.
    if (v == "true") return true;
    if (v == "false") return false;
    return defaultValue;
}

bool SettingsStore::setBoolForKey(const std::string& key, bool value) {
    return setStringForKey(key, value ? "true" : "false");
}

bool SettingsStore::hasKey(const std::string& key) {
    if (!_db) return false;
    if (const std::optional<std::string>* pending = pendingValue(key)) return pending->has_value();
    Statement q(_db, "SELECT 1 FROM settings WHERE key = ?1");
    if (!q) return false;
    q.bind(1, key);
    return sqlite3_step(q.stmt) == SQLITE_ROW;
}

bool SettingsStore::removeKey(const std::string& key) {
    if (!beginIfNeeded()) return false;
    if (writeEntry(key, std::nullopt)) {
        _pending[key] = std::nullopt;
        return true;
    }
    writeFailed("cannot write", &key);
    return false;
}

bool SettingsStore::flush() {
    if (!_db) return false;
    if (!_inTransaction) {
        if (_pending.empty()) return true;
        // What a failed commit left is tried again.
        if (!beginIfNeeded()) return false;
    }
    if (commit()) {
        _inTransaction = false;
        for (const auto& entry : _pending)
            _lost.erase(entry.first);
        _pending.clear();
        if (_failing && _lost.empty()) {
            _failing = false;
            // Once, as the failure was: what it said may be lost is not.
            if (!_recoverySaid)
                log::warnAlways(kTag, "%s is written again; the changes kept since the failure are saved",
                                _path.c_str());
            _recoverySaid = true;
        }
        if (_commitListener) _commitListener();
        return true;
    }
    writeFailed("cannot save");
    return false;
}

bool SettingsStore::commit() {
    if (exec(_db, "COMMIT")) return true;
    // A log that has to grow on a full disk: folded into the file, it is written over from its start,
    // so the same sets fit where they did not. Tried once; a failure that remains is the caller's.
    if (sqlite3_get_autocommit(_db) == 0) exec(_db, "ROLLBACK");
    _inTransaction = false;
    checkpoint();
    if (!exec(_db, "BEGIN IMMEDIATE")) return false;
    _inTransaction = true;
    return rewritePending() && exec(_db, "COMMIT");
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
    if (_db) {
        flush();
        _endedUnsaved = !_pending.empty() || !_lost.empty();
        // The last line said was that saving works again: it no longer holds.
        if (_endedUnsaved && _recoverySaid)
            log::warnAlways(kTag,
                            "%s could not be saved again before it closed; the last changes are lost, "
                            "what was saved before is kept",
                            _path.c_str());
        if (_inTransaction) exec(_db, "ROLLBACK");
        closeHandle();
    }
    unlockDirectory();
}

void SettingsStore::closeHandle() {
    sqlite3_close(_db);
    _db = nullptr;
    _inTransaction = false;
    _readOnly = false;
    _pending.clear();
    _path.clear();
}

} // namespace engine
