/*
 * Reads key = value lines into three settings structs that the caller has already filled with
 * defaults. Each line is trimmed, split at its equals sign and routed by its key: the online
 * prefix, the one screen key, then the ads prefix. A value is stored only once it has passed its
 * check, so a bad line costs nothing but its own setting and adds a message with the line number
 * to problems. When a key is repeated, the last good line wins.
 */
#include "app/SettingsFile.h"

#include "app/OnlineSettings.h"

#include <fstream>

#include "platform/FieldText.h"
#include <system_error>

namespace rh {
namespace {

constexpr std::string_view kAdsPrefix = "ads.";
constexpr std::string_view kOnlinePrefix = "online.";
constexpr std::string_view kSafeMarginKey = "screen.safe-margin";
// A settings file is a few lines; anything this big is not one.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

// The carriage return is dropped from the end only, so files with Windows line endings read the
// same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

void SettingsFile::read(const std::filesystem::path& path, TestAdSettings& ads, MultiplayerSettings& online,
                        ScreenSettings& screen, std::vector<std::string>& problems) {
    std::error_code ec;
    // A missing file is normal and is passed over without a message.
    if (!std::filesystem::exists(path, ec)) return;
    const std::string where = "SETTINGS: " + path.filename().string();
    // The size is checked before any line is read, so a huge file is never pulled into memory.
    if (std::filesystem::file_size(path, ec) > kMaxBytes || ec) {
        problems.push_back(where + " is not a settings file (too big or unreadable); using the defaults");
        return;
    }
    std::ifstream in(path);
    if (!in) {
        problems.push_back(where + " cannot be read; using the defaults");
        return;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::string_view line = trim(text);
        // Only a '#' at the start of the trimmed line makes a comment; after a value it is part of
        // that value.
        if (line.empty() || line.front() == '#') continue;
        const std::string at = where + " line " + std::to_string(number) + ": ";
        // The first equals sign splits the line, so a value may hold more of them.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            problems.push_back(at + "expected key = value");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        // substr stops at the end of a short key, so a key shorter than the prefix simply does not
        // match.
        if (key.substr(0, kOnlinePrefix.size()) == kOnlinePrefix) {
            std::string why;
            // The setter works on a copy, which replaces the real settings only on success.
            MultiplayerSettings tried = online;
            if (setOnlineSetting(tried, key.substr(kOnlinePrefix.size()), value, why))
                online = tried;
            else
                problems.push_back(at + why);
            continue;
        }
        if (key == kSafeMarginKey) {
            float share = 0;
            // Both ends of the range are allowed, and a NaN fails the comparisons.
            if (parseNumber(value, share) && share >= 0 && share <= Ui::kMaxSafeMargin)
                screen.safeMargin = share;
            else
                problems.push_back(at + std::string(kSafeMarginKey) + " is a share of the short side, 0 to " +
                                   floatText(Ui::kMaxSafeMargin));
            continue;
        }
        // This test comes last because the keys handled above do not start with the ads prefix and
        // would be reported as unknown here.
        if (key.substr(0, kAdsPrefix.size()) != kAdsPrefix) {
            problems.push_back(at + "unknown key \"" + std::string(key) + "\"");
            continue;
        }
        std::string why;
        // A bad value leaves that one setting as it was.
        TestAdSettings tried = ads;
        if (tried.set(key.substr(kAdsPrefix.size()), value, why))
            ads = tried;
        else
            problems.push_back(at + why);
    }
}

}  // namespace rh
