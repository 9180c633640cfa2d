#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/MultiplayerClient.h"
#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"
#include "platform/Multiplayer.h"
#include "platform/Scenes.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LoopbackRoomServer.h"
#include "tests/support/BotInbox.h"

namespace rh::test {

/// The whole game in one engine, a room server on a free loopback port, and bot players that
/// speak the room protocol as another game would.
class OnlineFixture : public GameFixture {
protected:
    void SetUp() override {
        std::string why;
        server = startLoopbackRoomServer(*engine, serverLog, why);
        ASSERT_TRUE(server) << why;
        registerGameScenes();
    }

    template <class Done>
    bool pump(Done done, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            server->service(0);
            bots.service(1);
            engine->step(1.0f / 60.0f);
            if (done()) return true;
        }
        return false;
    }

    /// A bot with a nickname, welcomed by the server.
    int bot(const std::string& nickname) {
        const int b = bots.connect("127.0.0.1", server->port());
        EXPECT_TRUE(pump([&] { return bots.bot(b).linked; }));
        bots.send(b, net::Hello{net::kProtocolVersion, net::kApplicationId, nickname, 0});
        EXPECT_TRUE(pump([&] { return bots.bot(b).welcomed; }));
        return b;
    }
    /// A bot that joins a random room, creating "Bot Room" when there is none.
    int botInRoom(const std::string& nickname) {
        const int b = bot(nickname);
        bots.send(b, net::JoinRandom{});
        EXPECT_TRUE(pump([&] { return bots.bot(b).actor != 0 || count<net::JoinRandomFailed>(b) > 0; }));
        if (bots.bot(b).actor == 0) bots.send(b, net::JoinOrCreate{"Bot Room", 4, true, true});
        EXPECT_TRUE(pump([&] { return bots.bot(b).actor != 0; }));
        return b;
    }

    template <class M>
    int count(int b) {
        return countIn<M>(bots.bot(b).inbox);
    }
    template <class M>
    std::vector<M> all(int b) {
        std::vector<M> out;
        for (const auto& m : bots.bot(b).inbox)
            if (const M* x = std::get_if<M>(&m)) out.push_back(*x);
        return out;
    }

    /// The console's answer for a field, without "ok ".
    std::string field(const std::string& path) {
        const std::string answer = run("get " + path);
        if (answer == "ok") return "";
        return answer.starts_with("ok ") ? answer.substr(3) : answer;
    }

    std::vector<std::string> serverLog;
    std::unique_ptr<net::RoomServer> server;
    net::BotHost bots{8};
};

}  // namespace rh::test
