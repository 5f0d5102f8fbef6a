// Linked into swingshot_flushtrace with --wrap=sqlite3_exec: before the settings store commits, the
// documents about to be committed are appended to the file named by SWINGSHOT_FLUSH_TRACE. The record is
// written before the commit, so every state that can be on disk after a kill is in the trace.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int __real_sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                                   void* argument, char** error);

namespace {

int traceFile() {
    static int fd = [] {
        const char* path = std::getenv("SWINGSHOT_FLUSH_TRACE");
        return path && *path ? ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

// "record\n" then "<key> <length>\n<value>\n" per save entry, then "end\n", in one write.
void recordPending(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT key, value FROM settings WHERE key IN "
                      "('is_new_user', 'base_info', 'heros_info', 'weapons_info') ORDER BY key";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
    std::string record = "record\n";
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        int length = sqlite3_column_bytes(stmt, 1);
        record += std::string(key ? key : "") + " " + std::to_string(length) + "\n";
        record.append(value ? value : "", static_cast<std::size_t>(length));
        record += "\n";
    }
    sqlite3_finalize(stmt);
    record += "end\n";
    std::size_t done = 0;
    while (done < record.size()) {
        ssize_t n = ::write(traceFile(), record.data() + done, record.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

extern "C" int __wrap_sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                                   void* argument, char** error) {
    if (sql && std::strcmp(sql, "COMMIT") == 0 && traceFile() >= 0) recordPending(db);
    return __real_sqlite3_exec(db, sql, callback, argument, error);
}
