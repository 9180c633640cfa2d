/*
 * Moves a damaged store file out of the way under a free name, then takes its log files along, so
 * the main rename decides whether anything is touched at all.
 */
#include "engine/store/DamagedFile.h"

#include <chrono>
#include <system_error>

namespace rh {

namespace fs = std::filesystem;

namespace {

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Looks at the link itself, so a dangling symbolic link still counts as a taken name.
bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path freeAsideName(const fs::path& file) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stamp =
        ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path aside = withSuffix(file, stamp);
    for (int n = 2; pathExists(aside) && n < 1000; ++n) {
        aside = withSuffix(file, stamp + "-" + std::to_string(n));
    }
    return aside;
}

}  // namespace

fs::path moveDamagedFileAside(const fs::path& file, std::string& error) {
    const fs::path aside = freeAsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // The companions keep their suffix after the new name, so SQLite still finds them when the
    // moved file is opened.
    for (const char* companion : {"-wal", "-journal"}) {
        const fs::path from = withSuffix(file, companion);
        if (!pathExists(from)) continue;
        fs::rename(from, withSuffix(aside, companion), ec);
        // A log that will not move is deleted, since a new store under the old name would pick it
        // up.
        if (ec) fs::remove(from, ec);
    }
    fs::remove(withSuffix(file, "-shm"), ec);
    return aside;
}

}  // namespace rh
