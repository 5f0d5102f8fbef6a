#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary folder, removed with its content when
// the object goes. Every test that saves uses one, never the player's own directory.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // path() joined with a relative name.
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// The whole text of a file; empty when it cannot be read.
std::string readTextFile(const std::string& path);
// The lines of a text, without their newlines.
std::vector<std::string> textLines(const std::string& text);

// Every file of dir by name, with its size and a digest of its bytes (short enough to show in a
// failure): two snapshots are equal when no file was added, removed or changed.
std::map<std::string, std::string> snapshotFiles(const std::string& dir);

} // namespace testing_support
