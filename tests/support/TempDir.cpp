/*
 * Gives tests a directory of their own and small helpers to read files and compare a folder's
 * content before and after.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/swingshot-test-XXXXXX";
    // mkdtemp replaces the X's in base itself; on failure it returns null and the path stays
    // empty, which the destructor checks before removing anything.
    if (char* made = ::mkdtemp(base.data())) _path = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    // A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives "a", ""
    // and "b".
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

std::map<std::string, std::string> snapshotFiles(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string bytes = readTextFile(entry.path().string());
        // std::hash is only sure to agree within one run of the program, so compare snapshots
        // taken in the same run.
        files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, digest " +
                                                  std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

} // namespace testing_support
