/*
 * Tries each source in turn and returns at the first that answers; it only builds a path and
 * creates nothing on disk.
 */
#include "app/DataFolder.h"

#include <cstdlib>

namespace rh {

std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& fromCommandLine) {
    if (fromCommandLine) return *fromCommandLine;
    auto env = [](const char* name) -> std::optional<std::filesystem::path> {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset, so the search moves on instead of
        // returning an empty path.
        if (!v || !*v) return std::nullopt;
        return std::filesystem::path(v);
    };
    if (auto dir = env("ROADHAVEN_DATA_DIR")) return *dir;
    // The XDG rules ignore relative paths.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "roadhaven";
    if (auto home = env("HOME")) return *home / ".local" / "share" / "roadhaven";
    return std::filesystem::current_path() / "roadhaven-data";
}

}  // namespace rh
