#include <gtest/gtest.h>

#include <fstream>

#include "app/OnlineSettings.h"

namespace rh {
namespace {

class OnlineSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("online-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg");
    std::vector<std::string> logged;
    ~OnlineSettingsTest() override { std::filesystem::remove(file); }

    MultiplayerSettings read(const std::string& text) {
        std::ofstream(file) << text;
        return readOnlineSettings(file, [this](std::string_view l) { logged.emplace_back(l); });
    }
};

TEST_F(OnlineSettingsTest, AMissingFileGivesTheGamesOwnServer) {
    const MultiplayerSettings s = readOnlineSettings(file, [this](std::string_view l) { logged.emplace_back(l); });
    EXPECT_EQ(s.serverHost, "");
    EXPECT_EQ(s.port, net::kDefaultPort);
    EXPECT_EQ(s.applicationId, "roadhaven");
    EXPECT_EQ(s.protocolVersion, net::kProtocolVersion);
    EXPECT_TRUE(logged.empty());
}

TEST_F(OnlineSettingsTest, SettingsAreReadAndBadLinesSkippedWithALogLine) {
    const MultiplayerSettings s = read(
        "# where to play\n"
        "server rooms.example.org:5000   # a host of ours\n"
        "\n"
        "application  roadhaven-beta\n"
        "version 7\n"
        "server nowhere\n"
        "version seven\n"
        "colour blue\n");
    EXPECT_EQ(s.serverHost, "rooms.example.org");
    EXPECT_EQ(s.port, 5000);
    EXPECT_EQ(s.applicationId, "roadhaven-beta");
    EXPECT_EQ(s.protocolVersion, 7u);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].substr(0, 4), "APP:");
    EXPECT_NE(logged[0].find("line 6 is not a setting: server nowhere"), std::string::npos);
}

TEST(OnlineServerAddress, HostAndPortOrNothing) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"127.0.0.1:41750", true}, {"host:1", true},  {"host:65535", true}, {"host:0", false},    {"host:65536", false},
        {"host", false},           {":41750", false}, {"host:", false},     {"host:12ab", false},
    };
    for (const auto& [text, ok] : cases) {
        MultiplayerSettings s;
        EXPECT_EQ(setServerAddress(s, text), ok) << text;
    }
    MultiplayerSettings s;
    ASSERT_TRUE(setServerAddress(s, "::1:9000"));  // the last colon splits
    EXPECT_EQ(s.serverHost, "::1");
    EXPECT_EQ(s.port, 9000);
}

}  // namespace
}  // namespace rh
