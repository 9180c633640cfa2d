#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/TestAdSettings.h"

namespace rh {

/// The data folder's settings file ("settings.txt"): one "key = value" a line, "#" starts a
/// comment. The ad service's keys are "ads.fill", "ads.latency", "ads.fail", "ads.game-id" and
/// "ads.supported". A missing file leaves every default; a bad line is reported and skipped.
class SettingsFile {
public:
    static constexpr const char* kName = "settings.txt";

    /// Reads path into ads; what could not be used is listed in problems, one log line each.
    static void read(const std::filesystem::path& path, TestAdSettings& ads, std::vector<std::string>& problems);
};

}  // namespace rh
