/*
 * Prints a save's documents as JSON or erases the player's entries, answering with a process
 * status. Both commands make sure settings.db is there before they open the shared SettingsStore,
 * then go through the keys one at a time and close the store before the final report. Output and
 * complaints go to the two streams the caller passes in.
 */
#include "host/services/SaveTools.h"

#include <filesystem>
#include <json/json.h>
#include <system_error>

#include "engine/platform/SettingsStore.h"

namespace host {

const char* const kSaveDocumentKeys[3] = {"base_info", "heros_info", "weapons_info"};

namespace {

const char* const kNewUserKey = "is_new_user";

// The error_code overload makes a path that cannot be examined count as no save instead of
// throwing.
bool hasSave(const std::string& saveDir) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(saveDir) / "settings.db", error);
}

} // namespace

int printSave(const std::string& saveDir, std::ostream& out, std::ostream& err) {
    if (!hasSave(saveDir)) {
        err << "swingshot: no save in " << saveDir << "\n";
        return 1;
    }
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    if (!store->open(saveDir)) {
        err << "swingshot: cannot read the save in " << saveDir << "\n";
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
        Json::Reader reader;
        if (reader.parse(text, document, false)) {
            all[key] = document;
        } else {
            // A document that does not parse is still printed, as a JSON string, and the status
            // stays 0.
            err << "swingshot: " << key << " is not valid JSON; shown as text\n";
            all[key] = text;
        }
    }
    store->close();
    out << all.toStyledString();
    return 0;
}

int resetSave(const std::string& saveDir, bool confirmed, std::ostream& out, std::ostream& err) {
    // Decided before the folder is looked at, so an unconfirmed call answers 2 even where there is
    // no save.
    if (!confirmed) {
        err << "swingshot: --reset-save erases the progress saved in " << saveDir
            << "; run it again with --yes to confirm\n";
        return 2;
    }
    if (!hasSave(saveDir)) {
        out << "swingshot: no save in " << saveDir << ", nothing to reset\n";
        return 0;
    }
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    if (!store->open(saveDir)) {
        err << "swingshot: cannot open the save in " << saveDir << "\n";
        return 1;
    }
    bool ok = store->removeKey(kNewUserKey);
    // removeKey stands to the left of &&, so one failed removal does not keep the later keys from
    // being tried; the flush below is written the same way.
    for (const char* key : kSaveDocumentKeys)
        ok = store->removeKey(key) && ok;
    ok = store->flush() && ok;
    store->close();
    if (!ok) {
        err << "swingshot: cannot reset the save in " << saveDir << "\n";
        return 1;
    }
    out << "swingshot: the save in " << saveDir << " is reset\n";
    return 0;
}

} // namespace host
