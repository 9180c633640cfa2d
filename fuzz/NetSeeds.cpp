// Writes seeds for the room protocol's fuzzer (fuzz/corpus/net-decoder/ by default): one packet
// of every message as the game and the server write them, the cluster's handover and ticket
// join with a signed ticket, and cut and oversized ones. fuzz/make-net-seeds.sh runs it.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net/Codec.h"
#include "net/Limits.h"
#include "net/server/Ticket.h"

namespace {

using namespace rh::net;

// Set once from the command line, then read by every call to seed().
std::string folder;
// Counts only the seeds that were written, so the closing line can report fewer than the two lists
// hold.
int written = 0;

// Writes one packet to its own file in the folder, replacing a file of the same name, so names
// must differ across both lists and the two cut seeds.
bool seed(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // An ofstream makes the file but not its folder, so the folder must exist before the run.
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write then does nothing, so this
    // one test covers both.
    if (!out) {
        std::fprintf(stderr, "make-net-seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
        return false;
    }
    ++written;
    return true;
}

/// The first half of a packet: what a lost or cut datagram leaves.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes) {
    // Integer division rounds down: a 7-byte packet keeps its first 3 bytes, and a 1-byte packet
    // becomes empty.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

}  // namespace

// Exits with 2 on wrong usage, 1 when a seed could not be written and 0 when all were.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rh_net_seeds FOLDER\n");
        return 2;
    }
    folder = argv[1];
    const Vec3 at{12.5f, 0.5f, -40};
    // A unit quaternion: 0.38268 and 0.92388 are the sine and cosine of 22.5 degrees, the half
    // angle of a 45 degree turn.
    const Quat turned{0, 0.38268f, 0, 0.92388f};
    // A ticket as a cluster server signs it (the secret is only the seeds' own).
    const std::string server = "127.0.0.1:41751";
    // Room name and server match those in the join and handover seeds below, so ticket and message
    // agree.
    const Ticket t{"Sunset Cruise", server, kGameRoomPlayers, true, true, false, 1798761600000, 0x1234abcd5678ef90};
    const std::string ticket = signTicket(t, "seed secret");

    // Order matters: the cut seed below takes entry 12, join-with-ticket, by position, so an entry
    // added before it shifts that index. The last two entries sit on either side of the size
    // limit, one ticket of exactly kMaxTicketBytes and one a single byte longer.
    const std::vector<std::pair<std::string, ClientMessage>> client{
        {"hello", Hello{kProtocolVersion, kApplicationId, "New Player 7", 0}},
        {"hello-resume", Hello{kProtocolVersion, kApplicationId, "Rosa", 0x0123456789abcdef}},
        {"set-nickname", SetNickname{"Kiwi"}},
        {"join-lobby", JoinLobby{}},
        {"leave-lobby", LeaveLobby{}},
        {"join-random", JoinRandom{}},
        {"join-or-create", JoinOrCreate{"New Room 3", kGameRoomPlayers, true, true}},
        {"leave-room", LeaveRoom{true}},
        {"create-object", CreateObject{"Quanta Vehicles/STINGER GT", at, turned, 0, 1}},
        {"destroy-object", DestroyObject{3}},
        {"object-state", ObjectState{3, 123456, at, turned, {8, 0, 1}, 1}},
        {"chat", Chat{"Race me?"}},
        {"join-with-ticket", JoinWithTicket{"Sunset Cruise", ticket}},
        {"join-with-long-ticket", JoinWithTicket{"Sunset Cruise", std::string(kMaxTicketBytes, 'f')}},
        {"join-with-oversized-ticket", JoinWithTicket{"Sunset Cruise", std::string(kMaxTicketBytes + 1, 'f')}},
    };
    // Shared by room-joined and object-created, so both describe the same object 3 of actor 2, the
    // actor that state-relay and operation-failed also name.
    const ObjectInfo car{3, 2, "Quanta Vehicles/COURIER", at, turned};
    // Entry 16, handover, is taken by position below, so new entries belong after it. The two
    // after it each break one limit by a single byte, the ticket's or the address's, and keep the
    // other fields ordinary.
    const std::vector<std::pair<std::string, ServerMessage>> fromServer{
        {"welcome", Welcome{0x0123456789abcdef, false}},
        {"refused", Refused{"protocol version 2, this server speaks 1"}},
        {"lobby-joined", LobbyJoined{}},
        {"room-list", RoomList{{{"Sunset Cruise", 2, 4, true, true}, {"New Room 1", 4, 4, true, true}}}},
        {"join-random-failed", JoinRandomFailed{kNoMatchFound, "No match found"}},
        {"room-joined",
         RoomJoined{"Sunset Cruise", 2, 4, true, true, false, false, {{1, "Rosa", false}, {2, "Kiwi", true}}, {car}}},
        {"room-left", RoomLeft{}},
        {"player-entered", PlayerEntered{{3, "New Player 9", false}}},
        {"player-left", PlayerLeft{3}},
        {"player-inactive", PlayerInactive{2}},
        {"player-active", PlayerActive{2}},
        {"object-created", ObjectCreated{car, 1}},
        {"object-destroyed", ObjectDestroyed{3}},
        {"state-relay", ObjectStateRelay{2, ObjectState{3, 123456, at, turned, {8, 0, 1}, 0}}},
        {"operation-failed", OperationFailed{"destroy object", "object 3 belongs to actor 2, not to actor 1", 0}},
        {"chat-line", ChatLine{"Rosa", "Race me?"}},
        {"handover", Handover{"Sunset Cruise", server, ticket}},
        {"handover-oversized-ticket", Handover{"Sunset Cruise", server, std::string(kMaxTicketBytes + 1, 'f')}},
        {"handover-long-address", Handover{"Sunset Cruise", std::string(kMaxAddressBytes + 1, '7'), ticket}},
    };
    bool ok = true;
    // seed() stands left of && so that it runs even after an earlier failure; the other way round,
    // the first failure would skip every later seed.
    for (const auto& [name, m] : client) ok = seed(name, encode(m)) && ok;
    for (const auto& [name, m] : fromServer) ok = seed(name, encode(m)) && ok;
    ok = seed("join-with-ticket-cut", cut(encode(client[12].second))) && ok;
    ok = seed("handover-cut", cut(encode(fromServer[16].second))) && ok;
    std::printf("make-net-seeds: %d seeds in %s\n", written, folder.c_str());
    return ok ? 0 : 1;
}
