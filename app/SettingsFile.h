#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/TestAdSettings.h"
#include "engine/net/MultiplayerClient.h"
#include "platform/Ui.h"

namespace rh {

/// The screen's settings file keys.
struct ScreenSettings {
    /// "screen.safe-margin": the share of the short side kept clear along the window's edges.
    float safeMargin = Ui::kDefaultSafeMargin;
};

/// The data folder's settings file ("settings.txt"): one "key = value" a line, "#" starts a
/// comment. The ad service's keys are "ads.fill", "ads.latency", "ads.fail", "ads.game-id" and
/// "ads.supported"; online play's are "online.server", "online.application" and "online.version";
/// the screen's is "screen.safe-margin". A missing file leaves every default; a bad line is
/// reported and skipped.
class SettingsFile {
public:
    static constexpr const char* kName = "settings.txt";

    /// Reads path into ads, online and screen; what could not be used is listed in problems, one
    /// log line each.
    static void read(const std::filesystem::path& path, TestAdSettings& ads, MultiplayerSettings& online,
                     ScreenSettings& screen, std::vector<std::string>& problems);
    /// The same, for a reader that does not want the screen's keys.
    static void read(const std::filesystem::path& path, TestAdSettings& ads, MultiplayerSettings& online,
                     std::vector<std::string>& problems) {
        ScreenSettings ignored;
        read(path, ads, online, ignored, problems);
    }
    /// The same, for a reader that wants only the ad service's keys.
    static void read(const std::filesystem::path& path, TestAdSettings& ads, std::vector<std::string>& problems) {
        MultiplayerSettings ignored;
        read(path, ads, ignored, problems);
    }
};

}  // namespace rh
