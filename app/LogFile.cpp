/*
 * Opens a log for appending, first moving an oversized one aside, and flushes after each line; if
 * the open fails, write() does nothing.
 */
#include "app/LogFile.h"

#include <system_error>

namespace rh {
namespace {
constexpr std::uintmax_t kRotateAt = 1u << 20;
}

LogFile::LogFile(const std::filesystem::path& path) {
    std::error_code ec;
    // For a missing file file_size reports an error and returns the largest possible value, so the
    // size test alone would pass; !ec stops the rename.
    if (std::filesystem::file_size(path, ec) > kRotateAt && !ec) {
        std::filesystem::path old = path;
        old += ".1";
        std::filesystem::rename(path, old, ec);
    }
    file_ = std::fopen(path.c_str(), "a");
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::write(std::string_view line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);  // a crash must not take the last lines with it
}

}  // namespace rh
