#pragma once

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace khv::test {

// A fresh folder under the system's temporary directory, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "khv-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    bool valid() const { return !_path.empty(); }
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

}  // namespace khv::test
