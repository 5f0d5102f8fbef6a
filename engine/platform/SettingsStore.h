#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// The application's stored settings: strings and booleans by key, kept in one SQLite file
// `settings.db` in the writable directory, table settings(key TEXT PRIMARY KEY, value TEXT NOT NULL).
// Booleans are stored as the text "true" or "false".
//
// Sets are written inside an open transaction; flush() commits it. The file runs in WAL mode with
// synchronous=FULL: a commit is one append to the log plus one fsync, and a crash (even SIGKILL or power
// loss) at any moment leaves the last committed state intact. Unflushed sets may be lost, never the
// flushed ones. The log is folded into the file every sixteen pages, so it stays small and, once grown,
// is written over again rather than growing on a full disk.
//
// A commit that fails (a full disk, say) folds the log in and tries once more, so a log that would
// have to grow is written over from its start instead. One that still fails keeps its sets: they read
// back as set, and the next set or flush writes them again with it, so saving resumes as soon as there
// is room. The first failure is said once on the log, and so is the first commit that saves what was
// kept, whatever the verbosity; later failures and recoveries add nothing, but a store that closes
// unsaved after it said it saves again says that too.
//
// Only one store may write a directory at a time: open() holds an exclusive advisory lock on
// `settings.lock` beside the file until close() (the system drops it when the process dies, so a kill
// never leaves it held). A file that is not a database, or is corrupt, is never overwritten: it is
// renamed to settings.db.corrupt-YYYYMMDD-HHMMSS (next to it), one warning goes to the log, and a fresh
// store starts. Every other failure (the directory held by another copy, a busy, read-only or
// unreachable file, no file descriptors left) changes nothing: open() answers false, silently, and
// getOpenError() says why. Main loop thread only.
class SettingsStore {
public:
    static SettingsStore* getInstance();

    // Opens (or creates) dir/settings.db for reading and writing, closing any store already open; dir
    // is created when missing. Answers false when no usable store could be opened; every get then
    // answers its default and every set is ignored.
    bool open(const std::string& dir);
    // Opens dir/settings.db for reading only, without the lock (another copy may be writing it): never
    // creates, moves or changes a file. Sets are refused. Answers false when there is no readable store.
    bool openReadOnly(const std::string& dir);
    bool isOpen() const { return _db != nullptr; }
    // The full path of the open file, or empty.
    const std::string& getPath() const { return _path; }
    // Why the last open answered false (one line naming the directory); empty after a successful open.
    const std::string& getOpenError() const { return _openError; }
    // How long an open, read or write waits for another program that holds the file before it gives up
    // (kDefaultBusyTimeoutMs unless set; tests shorten it). Applies to the open store too.
    static constexpr int kDefaultBusyTimeoutMs = 2000;
    void setBusyTimeout(int milliseconds);

    // The stored text, or defaultValue when the key is absent.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    // Writes the value in the open transaction; answers false when the store is not open or the write failed.
    bool setStringForKey(const std::string& key, const std::string& value);
    // True for the stored text "true", false for "false", defaultValue when absent or anything else.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    bool setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);
    bool removeKey(const std::string& key);

    // Commits the open transaction durably; answers true when nothing was pending or the commit succeeded.
    bool flush();
    // Commits what is pending and closes the file (and releases the directory).
    void close();

    // Writes and commits of the open store that failed, counted until the next open; what was committed
    // before stays as it was.
    int getWriteFailures() const { return _writeFailures; }
    // Whether changes are not saved: sets kept after a failed commit, or a set that failed and was not
    // set again since. After close, whether the store closed so (until the next open).
    bool hasUnsavedChanges() const;

    // Called after every commit that wrote something: a host that keeps the file somewhere else as
    // well (a browser's storage) copies it then. Empty: nothing is called.
    void setCommitListener(std::function<void()> listener) { _commitListener = std::move(listener); }
    // The committed content as the bytes of one database file (the log folded in), for such a copy:
    // written as dir/settings.db alone, it opens as this store. Empty when the store is not open,
    // while sets are pending (take it in the commit listener) or when the copy failed.
    std::vector<std::uint8_t> snapshot();

    ~SettingsStore();

private:
    SettingsStore() = default;
    // On failure *failure is the primary SQLite result code.
    bool openFile(const std::string& path, int* failure);
    bool openReadOnlyFile(const std::string& path, int* failure);
    bool lockDirectory(const std::string& dir);
    void unlockDirectory();
    bool beginIfNeeded();
    bool writeEntry(const std::string& key, const std::optional<std::string>& value);
    bool rewritePending();
    // COMMIT, and once more after a checkpoint when it fails.
    bool commit();
    void checkpoint();
    void resetFailures();
    // lostKey: the set of that key failed and is not kept.
    void writeFailed(const char* what, const std::string* lostKey = nullptr);
    // The value of a set not committed yet (nullopt inside: removed); null when the key has none.
    const std::optional<std::string>* pendingValue(const std::string& key) const;
    void closeHandle();
    bool moveAside(const std::string& path, const char* reason);

    sqlite3* _db = nullptr;
    bool _inTransaction = false;
    bool _readOnly = false;
    int _lockFd = -1;
    int _writeFailures = 0;
    int _busyTimeoutMs = kDefaultBusyTimeoutMs;
    bool _failing = false;
    bool _failureSaid = false;
    bool _recoverySaid = false;
    bool _endedUnsaved = false;
    std::set<std::string> _lost;
    // The sets since the last commit (nullopt: removed). Inside a transaction they are in it too; after a
    // failed commit they are only here, until they are written again.
    std::map<std::string, std::optional<std::string>> _pending;
    std::string _path;
    std::string _openError;
    std::function<void()> _commitListener;
};

} // namespace engine
