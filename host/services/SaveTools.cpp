/*
 * Prints or erases the game's entries in the stored-settings store for the command line. Both
 * commands look at the files on disk first, then open the shared store instance, go through the
 * same key list and close the store again. Messages go to the caller's streams and the return
 * value is the process status.
 */
#include "host/services/SaveTools.h"

#include <filesystem>
#include <json/json.h>
#include <system_error>

#include "data/JsonRead.h"
#include "engine/platform/SettingsStore.h"
#include "host/OutsideFiles.h"

namespace host {

// The length is part of the type here and in the header's extern declaration, so the two must
// change together.
const char* const kSaveDocumentKeys[3] = {"base_info", "heros_info", "weapons_info"};

namespace {

const char* const kNewUserKey = "is_new_user";

bool hasSave(const std::string& saveDir) {
    // With an error_code the call answers false instead of throwing, so a directory that is
    // missing or cannot be looked into counts as having no save.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(saveDir) / "settings.db", error);
}

} // namespace

std::string storeFilesProblem(const std::string& saveDir, bool lock) {
    for (const char* name :
         {"settings.db", "settings.db-journal", "settings.db-wal", "settings.db-shm", "settings.lock"}) {
        if (!lock && std::string(name) == "settings.lock") continue;
        const std::string path = (std::filesystem::path(saveDir) / name).string();
        const std::string kind = notAFile(path);
        if (!kind.empty()) return path + " is " + kind + ", not a file of a save: move it away";
    }
    return std::string();
}

int printSave(const std::string& saveDir, std::ostream& out, std::ostream& err) {
    const std::string problem = storeFilesProblem(saveDir, false);
    if (!problem.empty()) {
        err << "swingshot: " << problem << "\n";
        return 1;
    }
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // Read-only and without the lock: a running copy may go on writing while this reads.
    if (!store->openReadOnly(saveDir)) {
        err << "swingshot: " << store->getOpenError() << "\n";
        return 1;
    }
    Json::Value all(Json::objectValue);
    for (const char* key : kSaveDocumentKeys) {
        if (!store->hasKey(key)) {
            all[key] = Json::Value(Json::nullValue);
            continue;
        }
        const std::string text = store->getStringForKey(key);
        Json::Value document;
        std::string why;
        if (jsonread::parse(text, document, false, &why) == jsonread::Parsed::Ok) {
            all[key] = document;
        } else {
            // A document that does not parse does not fail the command: its text goes in as a JSON
            // string, the loop goes on to the next key and the status stays 0.
            err << "swingshot: " << key << " is not valid JSON (" << why << "); shown as text\n";
            all[key] = text;
        }
    }
    store->close();
    out << all.toStyledString();
    return 0;
}

int resetSave(const std::string& saveDir, bool confirmed, std::ostream& out, std::ostream& err) {
    if (!confirmed) {
        err << "swingshot: --reset-save erases the progress saved in " << saveDir
            << "; run it again with --yes to confirm\n";
        return 2;
    }
    // A mistyped directory is not created, and nothing is said to be erased.
    if (!hasSave(saveDir)) {
        err << "swingshot: no save in " << saveDir << "; nothing was reset\n";
        return 1;
    }
    const std::string problem = storeFilesProblem(saveDir, true);
    if (!problem.empty()) {
        err << "swingshot: " << problem << "\n";
        return 1;
    }
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    if (!store->open(saveDir)) {
        err << "swingshot: " << store->getOpenError() << "\n";
        return 1;
    }
    // Each removal below, and the flush, stands left of the && so that it runs even after an
    // earlier one failed; written as ok && removeKey(key), the first failure would skip the
    // remaining keys.
    bool ok = store->removeKey(kNewUserKey);
    for (const char* key : kSaveDocumentKeys)
        ok = store->removeKey(key) && ok;
    ok = store->flush() && ok;
    store->close();
    // Looked at only after close(), so the store is closed on the failing path too.
    if (!ok) {
        err << "swingshot: cannot reset the save in " << saveDir << "\n";
        return 1;
    }
    out << "swingshot: the save in " << saveDir << " is reset\n";
    return 0;
}

} // namespace host
