#include "host/web/WebSave.h"

#include <cstdint>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "host/web/WebPage.h"

namespace host {
namespace web_save {

namespace {

std::vector<std::uint8_t>& latest() {
    static std::vector<std::uint8_t> bytes;
    return bytes;
}

} // namespace

void follow() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // Taken right after the commit: later sets in the same frame belong to the next one.
    store->setCommitListener([store] {
        std::vector<std::uint8_t> copy = store->snapshot();
        if (!copy.empty()) latest() = std::move(copy);
    });
}

void afterFrame() {
    std::vector<std::uint8_t>& bytes = latest();
    if (bytes.empty()) return;
    swingshot_page_persist(bytes.data(), static_cast<int>(bytes.size()));
    bytes.clear();
}

} // namespace web_save
} // namespace host
