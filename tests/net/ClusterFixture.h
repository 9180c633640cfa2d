#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/BotInbox.h"

namespace rh::net::test {

/// A free loopback port of the given socket type, as the kernel hands one out.
inline std::uint16_t freePort(int type) {
    const int s = ::socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

/// The redis-server program on PATH, or empty.
inline std::string redisProgram() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/redis-server").c_str(), X_OK) == 0) return dir + "/redis-server";
    return {};
}

/// A Redis of the test's own on a free loopback port, three room servers in a cluster on it,
/// and bot players that follow a handover to the room's server as the game's client does.
class ClusterFixture : public ::testing::Test {
protected:
    static constexpr const char* kSecret = "the test cluster's secret";

    void SetUp() override {
        redisPath = redisProgram();
        if (redisPath.empty()) GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it)";
        redisPort = freePort(SOCK_STREAM);
        startRedis();
    }
    ~ClusterFixture() override {
        bots.reset();
        servers.clear();
        redis.reset();
    }

    void startRedis() {
        std::vector<std::string> args{redisPath, "--port",       std::to_string(redisPort), "--bind", "127.0.0.1",
                                      "--save",  "",             "--appendonly",            "no",     "--loglevel",
                                      "warning"};
        if (!redisPassword.empty()) args.insert(args.end(), {"--requirepass", redisPassword});
        redis = std::make_unique<rh::test::ChildProcess>(args, rh::test::ChildProcess::Stderr::Discard);
        ASSERT_TRUE(redis->running());
        // Ready once it takes a connection.
        for (int i = 0; i < 200; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(redisPort);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (up) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "redis-server did not come up";
    }
    void stopRedis() {
        redis->kill();
        redis->wait();
        redis.reset();
    }

    ServerConfig clusterConfig(std::uint16_t port) const {
        ServerConfig c;
        c.bindAddress = "127.0.0.1";
        c.port = port;
        c.maxPlayers = 128;
        c.connectionsPerAddress = 128;
        c.cluster.redisHost = "127.0.0.1";
        c.cluster.redisPort = redisPort;
        c.cluster.publicAddress = "127.0.0.1:" + std::to_string(port);
        c.cluster.secret = kSecret;
        c.cluster.redisPassword = redisPassword;
        return c;
    }

    /// One command to the test's Redis, as its own client (with the password when it has one):
    /// the answer as text (a number as its digits), or "(error) ..." / "(nil)".
    std::string redisSay(const std::vector<std::string>& args) const {
        redisContext* c = redisConnect("127.0.0.1", redisPort);
        if (!c || c->err) {
            if (c) redisFree(c);
            return "(error) no connection";
        }
        const auto say = [&](const std::vector<std::string>& words) {
            std::vector<const char*> argv;
            std::vector<std::size_t> lens;
            for (const std::string& w : words) {
                argv.push_back(w.c_str());
                lens.push_back(w.size());
            }
            auto* r = static_cast<redisReply*>(
                redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
            std::string out = "(error) no answer";
            if (r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)) out.assign(r->str, r->len);
            if (r && r->type == REDIS_REPLY_ERROR) out = "(error) " + std::string(r->str, r->len);
            if (r && r->type == REDIS_REPLY_INTEGER) out = std::to_string(r->integer);
            if (r && r->type == REDIS_REPLY_NIL) out = "(nil)";
            if (r) freeReplyObject(r);
            return out;
        };
        std::string out = redisPassword.empty() ? "" : say({"AUTH", redisPassword});
        if (out.rfind("(error)", 0) != 0) out = say(args);
        redisFree(c);
        return out;
    }

    /// Starts a room server in the cluster and waits until Redis knows it.
    int addServer() {
        const std::uint16_t port = freePort(SOCK_DGRAM);
        ServerConfig config = clusterConfig(port);
        const int index = static_cast<int>(servers.size());
        logs.emplace_back();
        config.log = [this, index](std::string_view line) { logs[static_cast<std::size_t>(index)].emplace_back(line); };
        std::string why;
        auto server = RoomServer::start(config, why);
        EXPECT_TRUE(server) << why;
        servers.push_back(std::move(server));
        EXPECT_TRUE(pump([&] { return servers.back()->clusterUp(); }));
        return index;
    }

    template <class Done>
    bool pump(Done done, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (auto& s : servers)
                if (s) s->service(0);
            bots->service(1);
            for (Player& p : players) follow(p);
            if (done()) return true;
        }
        return false;
    }
    void settle(double seconds) {
        pump([] { return false; }, seconds);
    }

    /// One person playing: the bot it talks through now, and where a handover sends it.
    struct Player {
        int bot = 0;
        std::string nickname;
        int stage = 0;  // 0 at its server, 1 dialling the room's server, 2 greeted there
        Handover handover;
        std::size_t seen = 0;
    };

    void follow(Player& p) {
        auto& b = bots->bot(p.bot);
        if (p.stage == 0) {
            if (p.seen > b.inbox.size()) p.seen = 0;  // the test cleared the inbox
            for (; p.seen < b.inbox.size(); ++p.seen)
                if (const auto* h = std::get_if<Handover>(&b.inbox[p.seen])) {
                    p.handover = *h;
                    bots->disconnect(p.bot);
                    const auto colon = h->address.rfind(':');
                    p.bot = bots->connect(h->address.substr(0, colon),
                                          static_cast<std::uint16_t>(std::stoi(h->address.substr(colon + 1))));
                    p.stage = 1;
                    p.seen = 0;
                    return;
                }
        } else if (p.stage == 1 && b.linked && !b.welcomed && p.seen == 0) {
            bots->send(p.bot, Hello{kProtocolVersion, kApplicationId, p.nickname, 0});
            p.seen = 1;
        } else if (p.stage == 1 && b.welcomed) {
            bots->send(p.bot, JoinWithTicket{p.handover.room, p.handover.ticket});
            p.stage = 2;
        }
    }

    /// A greeted player at server s.
    int player(int s, const std::string& nickname) {
        Player p;
        p.nickname = nickname;
        p.bot = bots->connect("127.0.0.1", servers[static_cast<std::size_t>(s)]->port());
        players.push_back(p);
        const int index = static_cast<int>(players.size()) - 1;
        EXPECT_TRUE(pump([&] { return bots->bot(players[static_cast<std::size_t>(index)].bot).linked; }));
        bots->send(players[static_cast<std::size_t>(index)].bot, Hello{kProtocolVersion, kApplicationId, nickname, 0});
        EXPECT_TRUE(pump([&] { return bots->bot(players[static_cast<std::size_t>(index)].bot).welcomed; }));
        return index;
    }

    BotHost::Bot& botOf(int player) { return bots->bot(players[static_cast<std::size_t>(player)].bot); }
    void send(int player, const ClientMessage& m) { bots->send(players[static_cast<std::size_t>(player)].bot, m); }

    template <class M>
    bool has(int player) {
        if (players[static_cast<std::size_t>(player)].stage == 1) return false;
        return rh::test::countIn<M>(botOf(player).inbox) > 0;
    }
    /// The request answered: a room, a refusal or no match.
    bool answered(int player) {
        return has<RoomJoined>(player) || has<JoinRandomFailed>(player) || has<OperationFailed>(player);
    }

    /// Joins a random room or, with none free, creates roomName, as the game does.
    void joinAsTheGameDoes(int p, const std::string& roomName) {
        send(p, JoinRandom{});
        ASSERT_TRUE(pump([&] { return answered(p); }));
        if (has<RoomJoined>(p)) return;
        botOf(p).inbox.clear();
        send(p, JoinOrCreate{roomName, kGameRoomPlayers, true, true});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    }

    [[nodiscard]] int logged(int server, std::string_view part) const {
        int n = 0;
        for (const auto& l : logs[static_cast<std::size_t>(server)]) n += l.find(part) != std::string::npos;
        return n;
    }

    /// The room of that name as the lobby of server s lists it.
    std::optional<RoomInfo> listed(int s, const std::string& name) const {
        for (const RoomInfo& r : servers[static_cast<std::size_t>(s)]->lobbyRooms())
            if (r.name == name) return r;
        return std::nullopt;
    }

    std::string redisPath;
    std::uint16_t redisPort = 0;
    std::string redisPassword;  ///< set before SetUp: the test's Redis asks for it (requirepass)
    std::unique_ptr<rh::test::ChildProcess> redis;
    std::vector<std::unique_ptr<RoomServer>> servers;
    std::vector<std::vector<std::string>> logs;
    std::vector<Player> players;
    std::unique_ptr<BotHost> bots = std::make_unique<BotHost>(200);
};

}  // namespace rh::net::test
