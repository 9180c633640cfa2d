#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace rh::test {

/// Collects the store's log lines; safe to call from the store's threads.
class LogCapture {
public:
    /// A sink for SqliteStoreOptions::log.
    [[nodiscard]] std::function<void(std::string_view)> sink();
    /// Every line so far.
    [[nodiscard]] std::vector<std::string> lines() const;
    /// Lines containing text.
    [[nodiscard]] std::vector<std::string> linesWith(std::string_view text) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

/// Opens a store on file logging into log.
[[nodiscard]] std::unique_ptr<SqliteStore> openStore(const std::filesystem::path& file, LogCapture& log,
                                                     std::function<bool()> injectCommitFailure = {});
/// Opens a store the way the game does: "FirstTimePlay" marks a file rebuilt from salvaged rows.
[[nodiscard]] std::unique_ptr<SqliteStore> openGameStore(const std::filesystem::path& file, LogCapture& log,
                                                         bool readOnly = false);
/// Files in folder whose name starts with the progress file's moved-aside prefix (no -wal).
[[nodiscard]] std::vector<std::filesystem::path> movedAside(const std::filesystem::path& folder);

/// Writes bytes to file, replacing it.
void writeFile(const std::filesystem::path& file, const std::vector<char>& bytes);
/// Reads the whole file.
[[nodiscard]] std::vector<char> readFile(const std::filesystem::path& file);
/// Deterministic pseudo-random bytes.
[[nodiscard]] std::vector<char> randomBytes(std::size_t count, std::uint32_t seed);

}  // namespace rh::test
