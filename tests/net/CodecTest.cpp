/*
 * Checks that encode and the two decoders agree on sample messages of both directions, and that
 * input breaking the rules comes back empty rather than as a message. Round trips encode, decode
 * and encode again, then compare the two byte buffers. Other tests cut a packet at each length,
 * encode values the decoder must reject, or build FlatBuffers by hand with a wrong identifier or
 * body. The last test covers cleanName, which trims a name to a byte limit or refuses it. The
 * tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/Codec.h"
#include "net/Limits.h"
#include "net/Names.h"
#include "net/Protocol_generated.h"

namespace rh::net {
namespace {

TEST(NetCodec, EveryClientMessageComesBackAsSent) {
    // Values here must lie within the decoder's bounds. The rotation {0, 0.6, 0, 0.8} has unit
    // length (0.36 + 0.64 = 1), as decodeClient normalises rotations and a longer one would come
    // back with other bytes.
    const std::vector<ClientMessage> messages = {
        Hello{kProtocolVersion, "roadhaven", "New Player 7", 99},
        SetNickname{"Kiwi"},
        JoinLobby{},
        LeaveLobby{},
        JoinRandom{},
        JoinOrCreate{"New Room 5", 4, true, false},
        LeaveRoom{true},
        CreateObject{"Quanta Vehicles/Coupe", {1, 2, 3}, {0, 0.6f, 0, 0.8f}, 0, 12},
        DestroyObject{7},
        ObjectState{7, 1234, {1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6}, 1},
        Chat{"anyone up for a race?"},
    };
    for (const ClientMessage& m : messages) {
        const auto bytes = encode(m);
        const auto back = decodeClient(bytes);
        // The ASSERT ends the test on an empty result, since the lines after it dereference back.
        ASSERT_TRUE(back) << "message kind " << m.index();
        EXPECT_EQ(back->index(), m.index());
        // Comparing bytes covers the encoded fields of any kind without an equality operator per
        // message, but relies on encode giving the same bytes for equal messages.
        EXPECT_EQ(encode(*back), bytes) << "message kind " << m.index();
        // One side's messages are never taken by the other side.
        EXPECT_FALSE(decodeServer(bytes)) << "message kind " << m.index();
    }
}

TEST(NetCodec, EveryServerMessageComesBackAsSent) {
    const ObjectInfo car{3, 2, "Quanta Vehicles/Coupe", {1, 0, 1}, {0, 0, 0, 1}};
    const std::vector<ServerMessage> messages = {
        Welcome{42, true},
        Refused{"protocol version 2, this server speaks 1"},
        LobbyJoined{},
        RoomList{{{"New Room 1", 2, 4, true, true}, {"Private", 1, 16, false, true}}},
        JoinRandomFailed{kNoMatchFound, "No match found"},
        RoomJoined{"New Room 1", 2, 4, true, true, false, false, {{1, "A", false}, {2, "B", true}}, {car}},
        RoomLeft{},
        PlayerEntered{{3, "New Player 1", false}},
        PlayerLeft{3},
        PlayerInactive{3},
        PlayerActive{3},
        ObjectCreated{car, 5},
        ObjectDestroyed{3},
        ObjectStateRelay{2, {3, 99, {1, 2, 3}, {0, 0, 0, 1}, {0, 0, 9}, 0}},
        OperationFailed{"destroy object", "object 3 belongs to actor 2, not to actor 1", 0},
        ChatLine{"New Player 3", "anyone up for a race?"},
    };
    for (const ServerMessage& m : messages) {
        const auto bytes = encode(m);
        const auto back = decodeServer(bytes);
        ASSERT_TRUE(back) << "message kind " << m.index();
        EXPECT_EQ(encode(*back), bytes) << "message kind " << m.index();
        EXPECT_FALSE(decodeClient(bytes)) << "message kind " << m.index();
    }
    // Index 5 is the RoomJoined entry above. Inserting a message before it makes std::get throw,
    // so the index has to move along with the list.
    const auto joined = std::get<RoomJoined>(*decodeServer(encode(messages[5])));
    EXPECT_EQ(joined.players[1], (PlayerInfo{2, "B", true}));
    EXPECT_EQ(joined.objects[0], car);
}

TEST(NetCodec, ATruncatedPacketIsDroppedUnlessOnlyPaddingWasCut) {
    const auto bytes = encode(ClientMessage{CreateObject{"Quanta Vehicles/Coupe", {1, 2, 3}, {0, 0, 0, 1}, 0, 1}});
    int dropped = 0;
    // Tries each proper prefix, from the empty one to one byte short. A prefix that still decodes
    // must encode to the full packet again, which shows that no field was lost with the cut bytes.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        if (auto m = decodeClient(cut))
            EXPECT_EQ(encode(*m), bytes) << n << " of " << bytes.size() << " bytes read as another message";
        else
            ++dropped;
    }
    // Only the alignment padding at the very end may go unnoticed.
    EXPECT_GE(dropped, static_cast<int>(bytes.size()) - 3);
}

TEST(NetCodec, ValuesOutOfBoundsAreDropped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bounds are enforced on decoding: encode writes these values as they are. Fields given as
    // {} take their defaults, so each case fails for the reason it names. A nickname of 500 bytes
    // is dropped here, whereas HostileClientTest sends one of 100 that passes the decoder and is
    // trimmed later.
    const std::vector<std::pair<const char*, ClientMessage>> cases = {
        {"infinite position", CreateObject{"Car", {inf, 0, 0}, {}, 0, 1}},
        {"position far away", CreateObject{"Car", {0, 2e5f, 0}, {}, 0, 1}},
        {"not a number in the rotation", ObjectState{1, 0, {}, {nan, 0, 0, 1}, {}, 0}},
        {"zero rotation", ObjectState{1, 0, {}, {0, 0, 0, 0}, {}, 0}},
        {"impossible speed", ObjectState{1, 0, {}, {}, {0, 0, 5000}, 0}},
        {"no object id", DestroyObject{0}},
        {"state of no object", ObjectState{0, 0, {}, {}, {}, 0}},
        {"empty resource path", CreateObject{"", {}, {}, 0, 1}},
        {"resource path too long", CreateObject{std::string(200, 'a'), {}, {}, 0, 1}},
        {"invalid UTF-8 in a resource path", CreateObject{"Car\xff", {}, {}, 0, 1}},
        {"nickname past any trimming", SetNickname{std::string(500, 'n')}},
        {"application id too long", Hello{1, std::string(100, 'x'), "", 0}},
    };
    for (const auto& [what, m] : cases) EXPECT_FALSE(decodeClient(encode(m))) << what;
    // A rotation that is merely not unit length is normalised, not refused.
    const auto s = decodeClient(encode(ClientMessage{ObjectState{1, 0, {}, {0, 0, 0, 2}, {}, 0}}));
    ASSERT_TRUE(s);
    // The length of {0, 0, 0, 2} is 2, so dividing by it gives w = 1.
    EXPECT_FLOAT_EQ(std::get<ObjectState>(*s).rotation.w, 1.0f);
}

TEST(NetCodec, ForeignAndEmptyBuffersAreDropped) {
    EXPECT_FALSE(decodeClient({}));
    const std::vector<std::uint8_t> zeros(64, 0);
    EXPECT_FALSE(decodeClient(zeros));
    EXPECT_FALSE(decodeServer(zeros));
    // A well-formed FlatBuffer without our identifier, and one with a body of no kind.
    flatbuffers::FlatBufferBuilder b;
    // The body is a proper JoinLobby, which leaves the absent identifier as the only ground for
    // refusal.
    b.Finish(wire::CreateMessage(b, wire::Body::JoinLobby, wire::CreateJoinLobby(b).Union()));
    EXPECT_FALSE(decodeClient({b.GetBufferPointer(), b.GetSize()}));
    // A finished builder has to be cleared before it can build another buffer.
    b.Clear();
    b.Finish(wire::CreateMessage(b, wire::Body::NONE, 0), wire::MessageIdentifier());
    EXPECT_FALSE(decodeClient({b.GetBufferPointer(), b.GetSize()}));
    // A kind with no table behind it.
    b.Clear();
    // An offset of 0 leaves the body field out while the type still says Refused, so a decoder
    // going by the type alone would follow a null pointer.
    b.Finish(wire::CreateMessage(b, wire::Body::Refused, 0), wire::MessageIdentifier());
    EXPECT_FALSE(decodeServer({b.GetBufferPointer(), b.GetSize()}));
    // A union type past the last kind.
    b.Clear();
    // Generated FlatBuffers verifiers accept union types they do not know, for forward
    // compatibility, so the decoder itself has to turn the 200 away.
    b.Finish(wire::CreateMessage(b, static_cast<wire::Body>(200), wire::CreateJoinLobby(b).Union()),
             wire::MessageIdentifier());
    EXPECT_FALSE(decodeClient({b.GetBufferPointer(), b.GetSize()}));
}

TEST(NetNames, NamesAreTrimmedAtACharacterOrRefused) {
    // An empty optional in out means the name is refused, which differs from the empty string, a
    // valid result for an empty name.
    struct Case {
        const char* what;
        std::string in;
        std::optional<std::string> out;
    };
    const std::string euro = "\xe2\x82\xac";  // three bytes
    // The limit counts bytes, not characters. With 30 letters the euro sign would end at byte 33,
    // so the cut falls back to 30; with 29 it ends at exactly 32 and stays, and only the "b" goes.
    // The bad byte after 40 letters still refuses the name, so validity is judged on the whole
    // input and not on the trimmed part.
    const std::vector<Case> cases = {
        {"plain", "New Player 407", "New Player 407"},
        {"empty", "", ""},
        {"exactly 32 bytes", std::string(32, 'a'), std::string(32, 'a')},
        {"33 bytes", std::string(33, 'a'), std::string(32, 'a')},
        {"a character across the limit", std::string(30, 'a') + euro, std::string(30, 'a')},
        {"characters up to the limit", std::string(29, 'a') + euro + "b", std::string(29, 'a') + euro},
        {"four-byte character", "\xf0\x9f\x9a\x97 car", "\xf0\x9f\x9a\x97 car"},
        {"lone continuation byte", "a\x80", std::nullopt},
        {"overlong slash", "\xc0\xaf", std::nullopt},
        {"surrogate", "\xed\xa0\x80", std::nullopt},
        {"past U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
        {"cut sequence", "ab\xe2\x82", std::nullopt},
        {"invalid past the limit", std::string(40, 'a') + "\xff", std::nullopt},
        {"new line", "a\nb", std::nullopt},
        {"escape", "\x1b[2J", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanName(c.in, 32), c.out) << c.what;
}

}  // namespace
}  // namespace rh::net
