/*
 * Checks when the server passes car states on, by timing what a silent listener receives. Four
 * bots join one room on a server with a two-second tick; the first three own a car each and send
 * numbered states, while the fourth just listens. Each test first lines itself up right behind a
 * tick, so what it sends next has nearly a whole tick ahead of it. The inboxes then show by order,
 * owner and count how the states travelled.
 */
#include <chrono>
#include <map>

#include "tests/net/ServerFixture.h"

// Car states wait for their room's tick and go out together; everything else goes at once.
namespace rh::net::test {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough that the steps below fit well inside one tick on a busy machine.
constexpr double kTick = 2.0;

class RelayTickTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerConfig config = testConfig();
        config.relayTickSeconds = kTick;
        startServer(config);
        // Each join is awaited before the next one is sent, so player i becomes actor i + 1. The
        // owner checks in the tests rely on that.
        for (int i = 0; i < 4; ++i) {
            players[i] = greetedBot("Driver " + std::to_string(i));
            bots->send(players[i], JoinOrCreate{"Tick", kGameRoomPlayers, true, true});
            ASSERT_TRUE(pump([&] { return has<RoomJoined>(players[i]); }));
        }
        for (int i = 0; i < 3; ++i) {
            bots->send(players[i], CreateObject{"Quanta Vehicles/Coupe", {}, {0, 0, 0, 1}, 0, 1});
            ASSERT_TRUE(pump([&] { return rh::test::lastIn<ObjectCreated>(bots->bot(players[i]).inbox) &&
                                          last<ObjectCreated>(players[i]).request == 1; }));
            cars[i] = last<ObjectCreated>(players[i]).object.id;
        }
    }
    // The number goes out both as the state's time and as its x, so a relayed timeMs tells which
    // send it came from.
    void sendState(int sender, std::uint32_t number) {
        bots->send(players[sender], ObjectState{cars[sender], number, {float(number), 0, 0}, {0, 0, 0, 1}, {}, 0},
                   false);
    }
    int relaysTo(int b) { return count<ObjectStateRelay>(b); }
    /// Waits for the room's tick: a state sent now reaches the listener right after one.
    void waitForATick() {
        // State 0 is a marker: its arrival shows that a tick has just passed, and clearing the
        // inbox keeps it out of later counts.
        sendState(0, 0);
        ASSERT_TRUE(pump([&] { return relaysTo(listener()) > 0; }, 2 * kTick + 2));
        clearInbox(listener());
    }
    int listener() const { return players[3]; }

    int players[4] = {};
    std::uint32_t cars[3] = {};
};

TEST_F(RelayTickTest, StatesOfSeveralSendersWithinATickArriveTogetherInOrderOnceEach) {
    waitForATick();
    const auto tick = Clock::now();
    // Three drivers, two states each, sent at different moments of the tick.
    for (std::uint32_t n = 1; n <= 2; ++n)
        for (int sender = 0; sender < 3; ++sender) {
            sendState(sender, n);
            // Six sends with 0.03 s after each take about 0.18 s, far less than the 2 s tick.
            settle(0.03);
        }
    const double spent = std::chrono::duration<double>(Clock::now() - tick).count();
    EXPECT_EQ(relaysTo(listener()), 0) << "passed on before the tick, " << spent << " s after the last one";

    bool partial = false;
    ASSERT_TRUE(pump(
        [&] {
            const int n = relaysTo(listener());
            // pump runs this after each service pass, so a pass that sees 1 to 5 of the six states
            // reveals a split delivery.
            partial = partial || (n > 0 && n < 6);
            return n >= 6;
        },
        kTick + 2));
    settle(0.1);
    EXPECT_FALSE(partial) << "the tick's states came in more than one go";

    std::map<int, std::vector<std::uint32_t>> bySender;
    for (const ServerMessage& m : bots->bot(listener()).inbox)
        if (const auto* r = std::get_if<ObjectStateRelay>(&m)) bySender[r->owner].push_back(r->state.timeMs);
    const std::vector<std::uint32_t> sent{1, 2};
    // Comparing whole maps catches a lost, doubled or swapped state as well as a wrong owner.
    EXPECT_EQ(bySender, (std::map<int, std::vector<std::uint32_t>>{{1, sent}, {2, sent}, {3, sent}}));
    for (int sender = 0; sender < 3; ++sender)
        for (const ServerMessage& m : bots->bot(players[sender]).inbox)
            if (const auto* r = std::get_if<ObjectStateRelay>(&m)) {
                EXPECT_NE(r->owner, sender + 1) << "heard itself";
            }
}

TEST_F(RelayTickTest, AReliableMessageGoesAtOnceTakingTheStatesBeforeItAlong) {
    waitForATick();
    const auto tick = Clock::now();
    sendState(0, 1);
    settle(0.05);
    bots->send(players[1], Chat{"after you"});
    ASSERT_TRUE(pump([&] { return has<ChatLine>(listener()); }, kTick + 2));
    const double waited = std::chrono::duration<double>(Clock::now() - tick).count();
    EXPECT_LT(waited, kTick / 2) << "the chat line waited for the tick";

    // The state sent before the chat line arrives before it, and only once.
    const auto& inbox = bots->bot(listener()).inbox;
    ASSERT_GE(inbox.size(), 2u);
    // The inbox was emptied at the tick, so index 0 is the first arrival since then.
    const auto* relay = std::get_if<ObjectStateRelay>(&inbox[0]);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->state.timeMs, 1u);
    EXPECT_EQ(relay->owner, 1);
    EXPECT_TRUE(std::holds_alternative<ChatLine>(inbox[1]));
    settle(0.1);
    EXPECT_EQ(relaysTo(listener()), 1);
}

}  // namespace
}  // namespace rh::net::test
