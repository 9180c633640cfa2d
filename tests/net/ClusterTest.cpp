// Three room servers behind one lobby in Redis, each test with a Redis of its own.
#include <map>
#include <set>

#include "net/server/Ticket.h"
#include "tests/net/ClusterFixture.h"

namespace rh::net::test {
namespace {

// Three room servers joined to one Redis before the test body runs. Tests reach them by index 0 to
// 2, and a server stopped on the way leaves an empty slot, so the other indices stay valid.
class Cluster : public ClusterFixture {
protected:
    void SetUp() override {
        ClusterFixture::SetUp();
        // A skip or a fatal failure only returns from the base SetUp, not from this one. Without
        // this check servers would be started with no Redis to join.
        if (IsSkipped() || HasFatalFailure()) return;
        for (int i = 0; i < 3; ++i) addServer();
    }

    /// Every room of every server, by name, as the servers themselves hold them.
    std::map<std::string, std::pair<int, RoomInfo>> roomsEverywhere() const {
        // Asks the servers directly, not the lobby, so the result does not depend on what Redis
        // holds. Keyed by name: if two servers held a room of the same name, the later server's
        // entry would replace the earlier one. Stopped servers are skipped.
        std::map<std::string, std::pair<int, RoomInfo>> out;
        for (std::size_t s = 0; s < servers.size(); ++s)
            if (servers[s])
                for (const RoomInfo& r : servers[s]->rooms()) out[r.name] = {static_cast<int>(s), r};
        return out;
    }
};

TEST_F(Cluster, PlayersJoiningRandomFillRoomsAcrossServersNoneAboveFour) {
    constexpr int kPlayers = 18;
    for (int i = 0; i < kPlayers; ++i) {
        // Players arrive at the servers in turn, so filling a room means moving between servers.
        // Each is seated before the next one asks.
        const int p = player(i % 3, "Player " + std::to_string(i));
        // A name of its own for each player, so every needless creation shows up as an extra room
        // in the count below.
        joinAsTheGameDoes(p, "New Room " + std::to_string(i));
    }
    const auto rooms = roomsEverywhere();
    int seated = 0;
    std::set<int> hosts;
    for (const auto& [name, where] : rooms) {
        EXPECT_LE(where.second.players, kGameRoomPlayers) << name;
        seated += where.second.players;
        hosts.insert(where.first);
    }
    // Together with the limit per room this catches a player lost on a handover as well as one
    // seated twice.
    EXPECT_EQ(seated, kPlayers);
    // Four full rooms and one of two: nobody opened a room while another had a seat.
    EXPECT_EQ(rooms.size(), 5u);
    EXPECT_GE(hosts.size(), 2u) << "new rooms go to the least loaded server";
    // Any server's lobby lists the whole cluster's rooms with their fill.
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(pump([&] {
            // Retried until it holds, since a lobby may lag behind the servers. The rooms were
            // read once above, and nobody joins or leaves in the meantime.
            for (const auto& [name, where] : rooms) {
                auto r = listed(s, name);
                if (!r || r->players != where.second.players) return false;
            }
            return true;
        })) << "server " << s;
}

TEST_F(Cluster, TheLastSeatGoesToExactlyOnePlayer) {
    // Three of four seats taken, then twelve players on all three servers ask at once.
    for (int i = 0; i < 3; ++i) {
        // One player from each server asks for the same name, so all three must end up in one room
        // wherever it is held.
        const int p = player(i, "Early " + std::to_string(i));
        send(p, JoinOrCreate{"Last Seat", kGameRoomPlayers, true, true});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    }
    std::vector<int> racers;
    // All twelve are greeted before the first one asks, so connecting does not spread the requests
    // out.
    for (int i = 0; i < 12; ++i) racers.push_back(player(i % 3, "Racer " + std::to_string(i)));
    // Nothing is pumped between the sends, so all twelve requests are out before the test waits
    // for an answer.
    for (int i = 0; i < 12; ++i) {
        // Six ask for any room and six for this one by name, so both ways of joining compete for
        // the same seat.
        if (i % 2) {
            send(racers[static_cast<std::size_t>(i)], JoinRandom{});
        } else {
            send(racers[static_cast<std::size_t>(i)], JoinOrCreate{"Last Seat", kGameRoomPlayers, true, true});
        }
    }
    ASSERT_TRUE(pump([&] {
        // A player still on its way to another server does not count as answered, so the count
        // below sees final results.
        for (int r : racers)
            if (!answered(r)) return false;
        return true;
    }));
    int winners = 0;
    for (int r : racers) winners += has<RoomJoined>(r);
    EXPECT_EQ(winners, 1);
    const auto rooms = roomsEverywhere();
    // Asserted first, because at() throws when the name is absent.
    ASSERT_EQ(rooms.count("Last Seat"), 1u);
    EXPECT_EQ(rooms.at("Last Seat").second.players, 4);
}

TEST_F(Cluster, AKilledServersRoomsLeaveTheLobbyWithinFiveSecondsAndItsPlayersJoinElsewhere) {
    // A fourth server in a process of its own, the only one with no players yet, so the new room goes there.
    for (int i = 0; i < 3; ++i) {
        const int p = player(i, "Filler " + std::to_string(i));
        // Each filler names a different room, so three rooms are opened instead of one being
        // shared.
        send(p, JoinOrCreate{"Filler " + std::to_string(i), kGameRoomPlayers, true, true});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    }
    const std::uint16_t port = freePort(SOCK_DGRAM);
    // Also passed as the public address, so it is the very text a handover to this server must
    // carry.
    const std::string address = "127.0.0.1:" + std::to_string(port);
    // The other servers live in the test's own process and could not be killed alone. The shared
    // secret goes in through the environment; with a different one this server would refuse the
    // tickets the others sign.
    rh::test::ChildProcess doomed({RH_SERVER_PROGRAM, "--port", std::to_string(port), "--bind", "127.0.0.1",
                                   "--redis", "127.0.0.1:" + std::to_string(redisPort), "--public-address", address},
                                  rh::test::ChildProcess::Setup{rh::test::ChildProcess::Stderr::Discard, false,
                                                  std::vector<std::string>{std::string("ROADHAVEN_CLUSTER_SECRET=") + kSecret}});
    ASSERT_TRUE(doomed.running());
    std::vector<std::string> lines;
    // This server is not in the servers list, so clusterUp() cannot be asked, and its own output
    // tells when it has joined. Reading without waiting keeps the pump servicing the other three.
    ASSERT_TRUE(pump([&] {
        doomed.readLines(std::chrono::milliseconds(0), lines);
        for (const auto& l : lines)
            if (l.find("joined the cluster") != std::string::npos) return true;
        return false;
    })) << "the fourth server did not join";

    const int p = player(0, "Doomed Driver");
    send(p, JoinOrCreate{"Doomed Room", kGameRoomPlayers, true, true});
    // The player began at server 0, so this holds only after it has followed the handover and
    // shown its ticket.
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    ASSERT_EQ(players[static_cast<std::size_t>(p)].handover.address, address) << "the room went to the emptiest server";
    // The room must be seen in the lobby first, or the wait for it to vanish could succeed before
    // it was ever listed.
    ASSERT_TRUE(pump([&] { return listed(1, "Doomed Room").has_value(); }));

    doomed.kill();
    doomed.wait();
    const auto killed = std::chrono::steady_clock::now();
    // Waits a second longer than allowed, so a room that goes after 5.5 s is reported as too slow
    // by the next check instead of as never gone.
    ASSERT_TRUE(pump([&] { return !listed(1, "Doomed Room"); }, 6.0));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(5));

    // Its player starts over at a living server and finds a room there.
    const int again = player(2, "Doomed Driver");
    // The fillers' rooms have free seats, so a random join may do; the name is used only if none
    // is found.
    joinAsTheGameDoes(again, "Second Home");
    EXPECT_TRUE(has<RoomJoined>(again));
}

TEST_F(Cluster, ATicketThatIsMissingForgedExpiredOrForAnotherRoomIsRefused) {
    // Server 1 is the one every ticket is shown to, so its address is the right one for a ticket
    // to name.
    const std::string here = "127.0.0.1:" + std::to_string(servers[1]->port());
    const auto ticket = [&](std::string room, std::string server, std::int64_t expires, std::uint64_t nonce) {
        // Signed with the cluster's own secret, so a ticket from here is wrong only in the field a
        // case changes.
        return signTicket(Ticket{room, server, 4, true, true, true, expires, nonce}, kSecret);
    };
    // One expiry serves the cases and the good ticket at the end, so all of them must be shown
    // within five seconds.
    const std::int64_t later = wallClockMs() + 5000;
    std::string forged = ticket("Ticket Room", here, later, 2);
    // Always a different character: a final 0 becomes 1, anything else becomes 0. The body stays
    // as signed, so only the signature fails.
    forged.back() = forged.back() == '0' ? '1' : '0';
    // One thing is wrong in each case and the reason is matched word for word. The nonces differ,
    // so no ticket can be refused merely because an earlier one was used.
    const struct {
        std::string room;
        std::string ticket;
        std::string reason;
    } cases[] = {
        {"Ticket Room", "", "no ticket"},
        {"Ticket Room", forged, "the ticket's signature is wrong"},
        {"Ticket Room", signTicket(Ticket{"Ticket Room", here, 4, true, true, true, later, 3}, "another secret"),
         "the ticket's signature is wrong"},
        {"Ticket Room", ticket("Ticket Room", here, wallClockMs() - 1, 4), "the ticket has expired"},
        {"Another Room", ticket("Ticket Room", here, later, 5), "the ticket is for another room"},
        {"Ticket Room", ticket("Ticket Room", "127.0.0.1:1", later, 6), "the ticket is for another server"},
        {"Ticket Room", "Ticket Room\tnot a ticket", "the ticket cannot be read"},
    };
    for (const auto& c : cases) {
        // A fresh player for each case, so its inbox holds no answer from the one before.
        const int p = player(1, "Ticket Holder");
        send(p, JoinWithTicket{c.room, c.ticket});
        ASSERT_TRUE(pump([&] { return answered(p); })) << c.reason;
        ASSERT_TRUE(has<OperationFailed>(p)) << c.reason;
        for (const auto& m : botOf(p).inbox)
            if (const auto* f = std::get_if<OperationFailed>(&m)) {
                EXPECT_EQ(f->reason, c.reason);
            }
    }
    // Checked before the good ticket is used: a refusal must not leave even an empty room behind.
    EXPECT_TRUE(roomsEverywhere().empty());

    // A good one seats once; shown again, it is refused.
    const std::string good = ticket("Ticket Room", here, later, 7);
    const int first = player(1, "First");
    send(first, JoinWithTicket{"Ticket Room", good});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(first); }));
    const int copy = player(1, "Copy");
    // The same text, nonce included, so being used already is all that sets it apart from the
    // first showing.
    send(copy, JoinWithTicket{"Ticket Room", good});
    ASSERT_TRUE(pump([&] { return answered(copy); }));
    EXPECT_TRUE(has<OperationFailed>(copy));
    EXPECT_EQ(servers[1]->rooms().at(0).players, 1);
}

TEST_F(Cluster, RedisStoppedAndRestartedUnderLoadLosesNoRunningRoom) {
    for (int i = 0; i < 12; ++i) {
        const int p = player(i % 3, "Driver " + std::to_string(i));
        joinAsTheGameDoes(p, "Busy Room " + std::to_string(i));
    }
    const auto before = roomsEverywhere();
    // Twelve players at four to a room. With all three full, any change in the counts after the
    // outage stands out.
    ASSERT_EQ(before.size(), 3u);
    for (int s = 0; s < 3; ++s)
        ASSERT_TRUE(pump([&] {
            // Every lobby must know all the rooms before Redis goes, because during the outage it
            // can only repeat what it last read.
            for (const auto& [name, where] : before)
                if (!listed(s, name)) return false;
            return true;
        }));
    // Everyone drives: a car each, its state many times a second.
    for (std::size_t p = 0; p < players.size(); ++p)
        send(static_cast<int>(p), CreateObject{"Quanta Vehicles/Tamso_Car1", {}, {0, 0, 0, 1}, 0, 1});
    // Gives the created cars time to arrive, as the drive below takes their ids from the inboxes.
    settle(0.3);
    // Sends one state per matching car and then pumps for 0.05 s, so two seconds make up to about
    // 40 rounds. The pumping inside settle() also keeps the servers running.
    const auto drive = [&](double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::uint32_t t = 0;
        while (std::chrono::steady_clock::now() < until) {
            for (std::size_t p = 0; p < players.size(); ++p)
                for (const auto& m : botOf(static_cast<int>(p)).inbox)
                    if (const auto* c = std::get_if<ObjectCreated>(&m); c && c->request == 1)
                        bots->send(players[p].bot, ObjectState{c->object.id, t, {1, 0, 1}, {0, 0, 0, 1}, {}, 0},
                                   false);
            ++t;
            settle(0.05);
        }
    };
    // Taken before the outage, so growth from here on is traffic relayed without Redis.
    std::uint64_t relayed = 0;
    for (auto& s : servers) relayed += s->stats().relayed;

    stopRedis();
    drive(2.0);
    for (int s = 0; s < 3; ++s) {
        EXPECT_FALSE(servers[static_cast<std::size_t>(s)]->clusterUp());
        EXPECT_EQ(logged(s, "unreachable"), 1) << "the outage is logged once, server " << s;
        // The lobby answers from what it last knew.
        for (const auto& [name, where] : before) EXPECT_TRUE(listed(s, name)) << name;
    }
    std::uint64_t relayedDuring = 0;
    for (auto& s : servers) relayedDuring += s->stats().relayed;
    EXPECT_GT(relayedDuring, relayed) << "the rooms kept playing";
    // A player arriving meanwhile is placed in its own server's rooms.
    const int late = player(0, "Late");
    // A new name, since the three rooms from before are full.
    send(late, JoinOrCreate{"Outage Room", kGameRoomPlayers, true, true});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(late); }));
    EXPECT_EQ(players[static_cast<std::size_t>(late)].stage, 0) << "no handover while Redis is away";

    // Uses the same port as before, so the servers find Redis again at the address they were
    // configured with.
    startRedis();
    for (int s = 0; s < 3; ++s)
        ASSERT_TRUE(pump([&] { return servers[static_cast<std::size_t>(s)]->clusterUp(); })) << s;
    // Back in Redis: every room, the new one too, in every lobby.
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(pump([&] {
            for (const auto& [name, where] : before)
                if (!listed(s, name)) return false;
            // This room was opened while Redis was away, so its server has to publish it now for
            // the first time.
            return listed(s, "Outage Room").has_value();
        })) << s;
    auto after = roomsEverywhere();
    for (const auto& [name, where] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        // The same number of players as before: the outage and the return dropped nobody.
        EXPECT_EQ(after.at(name).second.players, where.second.players) << name;
    }
    for (int s = 0; s < 3; ++s) EXPECT_EQ(logged(s, "Redis is back"), 1) << s;
}

TEST_F(Cluster, ACleanStopTakesTheServersRoomsOutOfTheLobbyAtOnce) {
    const int p = player(2, "Leaver");
    send(p, JoinOrCreate{"Short Room", kGameRoomPlayers, true, true});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    const auto rooms = roomsEverywhere();
    ASSERT_EQ(rooms.count("Short Room"), 1u);
    // The cluster chooses where the room goes, so the server to stop is looked up instead of
    // assumed to be the player's own.
    const int holder = rooms.at("Short Room").first;
    // Any other server will do; for holder 2 this gives 0.
    const int other = (holder + 1) % 3;
    ASSERT_TRUE(pump([&] { return listed(other, "Short Room").has_value(); }));
    servers[static_cast<std::size_t>(holder)]->shutdown(200);
    // Leaves an empty slot that pump() skips, so the other servers keep their indices.
    servers[static_cast<std::size_t>(holder)].reset();
    // Well before its keys would have died: the next room list read.
    EXPECT_TRUE(pump([&] { return !listed(other, "Short Room"); }, 1.5));
}

TEST_F(Cluster, HeartbeatsCarryOnlyChangedRoomsYetKeepEveryRoomAliveAndRepairWhatRedisLost) {
    constexpr int kRooms = 12;
    for (int i = 0; i < kRooms; ++i) {
        const int p = player(i % 3, "Quiet " + std::to_string(i));
        // Different names give twelve rooms of one player, whose contents then stay the same for
        // the rest of the count.
        send(p, JoinOrCreate{"Quiet " + std::to_string(i), kGameRoomPlayers, true, true});
        ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    }
    // Lets the writes caused by the joins finish, so they do not fall into the count started
    // below.
    settle(1.5);
    // Sets Redis's command counters back to zero, so the figures read later cover only the quiet
    // time.
    ASSERT_EQ(redisSay({"CONFIG", "RESETSTAT"}), "OK");
    // Longer than a key lives: nothing changed, so no room was written, yet every room is listed.
    settle(3.5);
    const std::string stats = redisSay({"INFO", "commandstats"});
    const auto at = stats.find("cmdstat_hset:calls=");
    // Redis lists a command only once it has been called, so a missing entry means the servers did
    // not write even their own.
    ASSERT_NE(at, std::string::npos) << stats;
    // The text searched for is 19 characters long, so the number starts right after it, and stoi
    // stops at the comma that follows.
    const int hsets = std::stoi(stats.substr(at + 19));
    // Each server's own entry once a heartbeat (about 4 each); every room in each would be 48 more.
    EXPECT_LE(hsets, 3 * 5);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < kRooms; ++i) EXPECT_TRUE(listed(s, "Quiet " + std::to_string(i))) << s << " " << i;

    // A room Redis lost (a failover to a replica that lagged, an operator's mistake) comes back.
    const auto where = roomsEverywhere();
    // The same form as the public address each server is configured with, which is what the room's
    // entry should name.
    const std::string owner = "127.0.0.1:" + std::to_string(servers[static_cast<std::size_t>(where.at("Quiet 5").first)]->port());
    // DEL answers with the number of keys removed, so 1 also proves that the entry existed under
    // this name.
    ASSERT_EQ(redisSay({"DEL", "rh:room:Quiet 5"}), "1");
    // HGET answers (nil) until the owner writes the room again. The servers run on between the
    // questions because the pump services them.
    EXPECT_TRUE(pump([&] { return redisSay({"HGET", "rh:room:Quiet 5", "server"}) == owner; }, 4.0));
    // The player count must be back as well, not just the field that names the server.
    EXPECT_EQ(redisSay({"HGET", "rh:room:Quiet 5", "players"}), "1");
}

/// A Redis that asks for a password, as one open to more than the servers should.
class ClusterWithPassword : public ClusterFixture {
protected:
    static constexpr const char* kPassword = "correct horse battery";
    // Set in the constructor because SetUp starts Redis and reads the password there; any later
    // and Redis would ask for none.
    ClusterWithPassword() { redisPassword = kPassword; }
};

TEST_F(ClusterWithPassword, ServersGivenThePasswordPlayTogetherOthersAreRefusedAndNoLogShowsIt) {
    // The base SetUp starts only Redis, so the test adds its own servers.
    for (int i = 0; i < 2; ++i) addServer();
    // addServer() merely records a failure and goes on, so the test stops here if either server is
    // not in the cluster.
    ASSERT_TRUE(servers[0]->clusterUp() && servers[1]->clusterUp());
    const int p = player(0, "Guard");
    send(p, JoinOrCreate{"Guarded", kGameRoomPlayers, true, true});
    ASSERT_TRUE(pump([&] { return has<RoomJoined>(p); }));
    EXPECT_TRUE(pump([&] { return listed(1, "Guarded").has_value(); }));

    // A wrong password and none at all: each server keeps to itself and says why once.
    for (const std::string password : {"wrong horse", ""}) {
        // Starts from the right configuration, secret included, so the password is the only
        // difference.
        ServerConfig config = clusterConfig(freePort(SOCK_DGRAM));
        config.cluster.redisPassword = password;
        std::vector<std::string> lines;
        // The lines are declared before the server and so outlive it, even if it logs while being
        // destroyed.
        config.log = [&](std::string_view line) { lines.emplace_back(line); };
        std::string why;
        auto outsider = RoomServer::start(config, why);
        // Being refused by Redis must not keep a server from starting; it runs on its own instead.
        ASSERT_TRUE(outsider) << why;
        // This server is not in the servers list, so pump() would not service it and the loop
        // below does.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        while (std::chrono::steady_clock::now() < until) outsider->service(5);
        EXPECT_FALSE(outsider->clusterUp()) << "password \"" << password << "\"";
        int outages = 0;
        for (const std::string& l : lines) {
            outages += l.find("unreachable") != std::string::npos;
            EXPECT_EQ(l.find(kPassword), std::string::npos) << l;
            // An empty text is found in every line, so the check would fail for the case without a
            // password.
            if (!password.empty()) {
                EXPECT_EQ(l.find(password), std::string::npos) << l;
            }
        }
        EXPECT_EQ(outages, 1) << "password \"" << password << "\"";
        for (const RoomInfo& r : outsider->lobbyRooms()) EXPECT_NE(r.name, "Guarded") << "it read the cluster's rooms";
    }
    // These two were given the right password, so their logs are the likeliest place for it to
    // show up.
    for (int s = 0; s < 2; ++s)
        for (const std::string& l : logs[static_cast<std::size_t>(s)]) EXPECT_EQ(l.find(kPassword), std::string::npos) << l;
}

}  // namespace
}  // namespace rh::net::test
