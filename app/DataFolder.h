#pragma once
#include <filesystem>
#include <optional>

namespace rh {

/// Where the player's progress and the log live: the --data-dir option, else the
/// ROADHAVEN_DATA_DIR environment variable, else $XDG_DATA_HOME/roadhaven, else
/// ~/.local/share/roadhaven.
std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& fromCommandLine);

}  // namespace rh
