#pragma once
#include <filesystem>
#include <string>

namespace rh {

/// Renames a damaged store file to `<file>.corrupt-<unix time>` (with a counter when that
/// name is taken) and moves its -wal and -journal companions along, so a stale log can
/// never be replayed into the fresh store. The -shm index is derived data and is removed.
/// Returns the new name, or an empty path with error set when the rename failed.
[[nodiscard]] std::filesystem::path moveDamagedFileAside(const std::filesystem::path& file,
                                                         std::string& error);

}  // namespace rh
