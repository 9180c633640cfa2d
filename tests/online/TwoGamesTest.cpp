// Two copies of the real program on one machine meet in one room and see each other drive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "net/server/RoomServer.h"
#include "platform/Math.h"
#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

/// Both games step two frames and then wait a little, so the messages between them have real
/// time to arrive however fast the console answers.
void stepBoth(RunningGame& game, RunningGame& other) {
    game.ask("frames 2");
    other.ask("frames 2");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

/// Steps both games until game's answer to question starts with want, for up to 20 s; the
/// last answer.
std::string stepUntil(RunningGame& game, RunningGame& other, const std::string& question, const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string answer;
    while (std::chrono::steady_clock::now() < deadline) {
        answer = game.ask(question);
        if (answer.starts_with(want)) return answer;
        stepBoth(game, other);
    }
    return answer;
}

/// Stops the room server's thread however the test ends.
struct Serving {
    explicit Serving(net::RoomServer& server)
        : thread([this, &server] {
              while (!done) server.service(2);
          }) {}
    ~Serving() {
        done = true;
        thread.join();
    }
    std::atomic<bool> done = false;
    std::thread thread;
};

Vec3 position(const std::string& answer) {
    std::istringstream in(answer.substr(3));
    Vec3 p;
    in >> p.x >> p.y >> p.z;
    return p;
}

TEST(TwoGames, MeetInOneRoomAndSeeEachOtherDrive) {
    net::ServerConfig config;
    config.bindAddress = "127.0.0.1";
    config.port = 0;
    std::string why;
    auto server = net::RoomServer::start(config, why);
    ASSERT_TRUE(server) << why;
    Serving serving(*server);
    const std::string address = "127.0.0.1:" + std::to_string(server->port());

    TempDir dir;
    RunningGame first({"--headless", "--data-dir", (dir / "first").string(), "--server", address, "--seed", "1"});
    RunningGame second({"--headless", "--data-dir", (dir / "second").string(), "--server", address, "--seed", "2"});
    EXPECT_EQ(first.ask("load 14"), "ok scene 14");
    const std::string firstRoom = stepUntil(first, second, "online", "ok room");
    EXPECT_TRUE(firstRoom.ends_with("actor 1 players 1/4")) << firstRoom;
    EXPECT_EQ(second.ask("load 14"), "ok scene 14");
    const std::string secondRoom = stepUntil(second, first, "online", "ok room");
    EXPECT_TRUE(secondRoom.ends_with("actor 2 players 2/4")) << secondRoom;
    EXPECT_EQ(firstRoom.substr(0, firstRoom.find(" actor")), secondRoom.substr(0, secondRoom.find(" actor")));
    EXPECT_EQ(stepUntil(first, second, "get OnlineRoomController.PlayerCount", "ok 2/4"), "ok 2/4");

    // The second player takes the van, so each game's cars have names of their own.
    EXPECT_EQ(first.ask("call OnlineRoomController.Spawn"), "ok");
    EXPECT_EQ(second.ask("call OnlineRoomController.SelectVehicle 5"), "ok");
    EXPECT_EQ(second.ask("call OnlineRoomController.Spawn"), "ok");
    const std::string seen = stepUntil(first, second, "pos COURIER", "ok");
    ASSERT_TRUE(seen.starts_with("ok")) << seen;
    ASSERT_TRUE(stepUntil(second, first, "pos STINGER GT", "ok").starts_with("ok"));

    // The second drives off and stops; the first sees its van where it stopped.
    const Vec3 before = position(seen);
    EXPECT_EQ(second.ask("drive 1 0 0"), "ok");
    for (int i = 0; i < 60; ++i) {
        second.ask("frames 4");
        first.ask("frames 4");
    }
    EXPECT_EQ(second.ask("drive 0 0 1"), "ok");
    for (int i = 0; i < 60; ++i) {
        second.ask("frames 4");
        first.ask("frames 4");
    }
    const Vec3 driven = position(second.ask("pos COURIER"));
    EXPECT_GT(driven.z - before.z, 5.0f) << "the van did not drive";
    Vec3 there = position(first.ask("pos COURIER"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           std::abs(there.z - driven.z) + std::abs(there.x - driven.x) > 0.3f) {
        stepBoth(first, second);
        there = position(first.ask("pos COURIER"));
    }
    EXPECT_NEAR(there.z, driven.z, 0.3f) << "the first game does not see the van where it is";
    EXPECT_NEAR(there.x, driven.x, 0.3f);

    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(second.finish(), 0);
}

}  // namespace
}  // namespace rh::test
