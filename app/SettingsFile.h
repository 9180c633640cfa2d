#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/TestAdSettings.h"
#include "engine/net/MultiplayerClient.h"

namespace rh {

/// The data folder's settings file ("settings.txt"): one "key = value" a line, "#" starts a
/// comment. The ad service's keys are "ads.fill", "ads.latency", "ads.fail", "ads.game-id" and
/// "ads.supported"; online play's are "online.server", "online.application" and "online.version".
/// A missing file leaves every default; a bad line is reported and skipped.
class SettingsFile {
public:
    static constexpr const char* kName = "settings.txt";

    /// Reads path into ads; what could not be used is listed in problems, one log line each.
    static void read(const std::filesystem::path& path, TestAdSettings& ads, MultiplayerSettings& online,
                     std::vector<std::string>& problems);
    /// The same, for a reader that wants only the ad service's keys.
    static void read(const std::filesystem::path& path, TestAdSettings& ads, std::vector<std::string>& problems) {
        MultiplayerSettings ignored;
        read(path, ads, ignored, problems);
    }
};

}  // namespace rh
