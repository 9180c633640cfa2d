#pragma once
#include <filesystem>
#include <string_view>

namespace rh::test {

/// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    /// The folder itself.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// A path inside the folder.
    [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace rh::test
