#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"
#include "tests/support/BotInbox.h"

namespace rh::net::test {

/// A room server on a free loopback port with its log captured, and bot players for it.
class ServerFixture : public ::testing::Test {
protected:
    static ServerConfig testConfig() {
        ServerConfig c;
        c.bindAddress = "127.0.0.1";
        c.port = 0;
        c.maxPlayers = 64;
        c.connectionsPerAddress = 64;
        return c;
    }

    void startServer(ServerConfig config = testConfig()) {
        config.log = [this](std::string_view line) { logLines.emplace_back(line); };
        std::string why;
        server = RoomServer::start(config, why);
        ASSERT_TRUE(server) << why;
    }
    ~ServerFixture() override {
        bots.reset();
        server.reset();
    }

    /// Serves both sides until done() or a few seconds have passed.
    template <class Done>
    bool pump(Done done, double seconds = 3.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            server->service(0);
            bots->service(1);
            extraService();
            if (done()) return true;
        }
        return false;
    }
    /// Serves for a while, for things that must not happen.
    void settle(double seconds = 0.2) {
        pump([] { return false; }, seconds);
    }
    virtual void extraService() {}

    /// A bot that said hello and was welcomed.
    int greetedBot(const std::string& nickname) {
        const int b = bots->connect("127.0.0.1", server->port());
        EXPECT_TRUE(pump([&] { return bots->bot(b).linked; })) << "no connection";
        bots->send(b, Hello{kProtocolVersion, kApplicationId, nickname, 0});
        EXPECT_TRUE(pump([&] { return bots->bot(b).welcomed; })) << "no welcome";
        return b;
    }

    /// Joins a random room or, with none free, creates roomName, as the game does.
    void joinAsTheGameDoes(int b, const std::string& roomName) {
        bots->send(b, JoinRandom{});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(b) || has<JoinRandomFailed>(b); }));
        if (has<RoomJoined>(b)) return;
        bots->send(b, JoinOrCreate{roomName, kGameRoomPlayers, true, true});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(b); }));
    }

    template <class M>
    int count(int b) {
        return rh::test::countIn<M>(bots->bot(b).inbox);
    }
    template <class M>
    bool has(int b) {
        return count<M>(b) > 0;
    }
    template <class M>
    const M& last(int b) {
        if (const M* m = rh::test::lastIn<M>(bots->bot(b).inbox)) return *m;
        throw std::logic_error("no such message");
    }
    void clearInbox(int b) { bots->bot(b).inbox.clear(); }

    [[nodiscard]] bool logged(std::string_view part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logLines;
    std::unique_ptr<RoomServer> server;
    std::unique_ptr<BotHost> bots = std::make_unique<BotHost>(64);
};

}  // namespace rh::net::test
