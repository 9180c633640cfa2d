/*
 * Writes small settings files to a temporary folder and checks what reading them leaves in the ad,
 * online and screen settings. Each problem list is compared as a whole, so the wording, the line
 * numbers and the order of the messages are fixed here. Values that cannot be used must leave the
 * earlier or default value in place, and reading goes on with the next line. The second test
 * checks the address rule behind online.server directly, at the limits of the port range.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/OnlineSettings.h"
#include "app/SettingsFile.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

TEST(OnlineSettings, TheSettingsFileSetsOnlinePlayAndReportsWhatItCannotUse) {
    TempDir dir;
    // The good values come first and the bad ones for the same keys after them, so the test can
    // tell a refused line from one that resets its setting. The last line is good again and shows
    // that reading went on past three bad ones.
    std::ofstream(dir / "settings.txt") << "# where to play\n"
                                           "online.server = rooms.example.org:5000\n"
                                           "online.application = roadhaven-beta\n"
                                           "online.version = 7\n"
                                           "online.server = nowhere\n"
                                           "online.version = seven\n"
                                           "online.colour = blue\n"
                                           "ads.fill = 0.5\n";
    TestAdSettings ads;
    MultiplayerSettings online;
    std::vector<std::string> problems;
    SettingsFile::read(dir / "settings.txt", ads, online, problems);
    EXPECT_EQ(online.serverHost, "rooms.example.org");  // the bad lines after it changed nothing
    EXPECT_EQ(online.port, 5000);
    EXPECT_EQ(online.applicationId, "roadhaven-beta");
    EXPECT_EQ(online.protocolVersion, 7u);
    EXPECT_FLOAT_EQ(ads.fill, 0.5f);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "SETTINGS: settings.txt line 5: online.server is HOST:PORT, the port 1 to 65535",
                            "SETTINGS: settings.txt line 6: online.version is a whole number",
                            "SETTINGS: settings.txt line 7: unknown key \"online.colour\"",
                        }));

    // The screen's margin: a share of the short side, a bad one leaving the default.
    std::ofstream(dir / "screen.txt") << "screen.safe-margin = 0.06\n";
    // One value is a number but above the limit of 0.2, the other is no number. Both get the same
    // message, each with its own line.
    std::ofstream(dir / "bad-screen.txt") << "screen.safe-margin = 0.5\nscreen.safe-margin = wide\n";
    ScreenSettings screen;
    // The list is used for several reads, so it is emptied to leave only what the next one
    // reports.
    problems.clear();
    SettingsFile::read(dir / "screen.txt", ads, online, screen, problems);
    EXPECT_FLOAT_EQ(screen.safeMargin, 0.06f);
    EXPECT_TRUE(problems.empty());
    // A new object, since the one above already holds 0.06 and could not show that the default was
    // kept.
    ScreenSettings untouched;
    SettingsFile::read(dir / "bad-screen.txt", ads, online, untouched, problems);
    EXPECT_FLOAT_EQ(untouched.safeMargin, Ui::kDefaultSafeMargin);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "SETTINGS: bad-screen.txt line 1: screen.safe-margin is a share of the short side, 0 to 0.2",
                            "SETTINGS: bad-screen.txt line 2: screen.safe-margin is a share of the short side, 0 to 0.2",
                        }));

    // With no file, the game's own server on this machine.
    MultiplayerSettings defaults;
    problems.clear();
    // A missing file is a normal case and not a problem: the list stays empty and each setting
    // keeps its default.
    SettingsFile::read(dir / "missing.txt", ads, defaults, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(defaults.serverHost, "");
    EXPECT_EQ(defaults.port, net::kDefaultPort);
    EXPECT_EQ(defaults.applicationId, "roadhaven");
    EXPECT_EQ(defaults.protocolVersion, net::kProtocolVersion);
}

TEST(OnlineSettings, AServerAddressIsHostAndPortOrNothing) {
    // Ports 1 and 65535 are the ends that pass, 0 and 65536 the first that do not. Both parts must
    // be there, and the port must be digits to its end, so "12ab" is not read as 12.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"127.0.0.1:41750", true}, {"host:1", true},  {"host:65535", true}, {"host:0", false},
        {"host:65536", false},     {"host", false},   {":41750", false},    {"host:", false},
        {"host:12ab", false},
    };
    for (const auto& [text, ok] : cases) {
        MultiplayerSettings s;
        EXPECT_EQ(setServerAddress(s, text), ok) << text;
    }
    MultiplayerSettings s;
    // Splitting at the first colon would leave an empty host here. With the last one, an IPv6
    // address can be written without brackets, and "::1:9000" gives "::1" and 9000.
    ASSERT_TRUE(setServerAddress(s, "::1:9000"));  // the last colon splits
    EXPECT_EQ(s.serverHost, "::1");
    EXPECT_EQ(s.port, 9000);
}

}  // namespace
}  // namespace rh::test
