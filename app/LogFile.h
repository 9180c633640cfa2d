#pragma once
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace rh {

/// The log file in the data folder: appended to, and moved to "<name>.1" once it passes 1 MB
/// at start, so it never grows without end.
class LogFile {
public:
    explicit LogFile(const std::filesystem::path& path);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    [[nodiscard]] bool open() const { return file_ != nullptr; }
    void write(std::string_view line);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace rh
