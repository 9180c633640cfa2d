#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/Messages.h"

struct _ENetPacket;

namespace rh::net {

/// A player's place in a room. It outlives a dropped connection for a while, so the player
/// can come back as the same actor.
struct Seat {
    int actor = 0;
    std::string nickname;
    std::uint64_t sessionToken = 0;
    std::uint32_t connection = 0;  ///< 0 while the player is away
    double awaySince = 0;
    [[nodiscard]] bool active() const { return connection != 0; }
};

/// A room: its seats and the objects its players created, which belong to their creators.
struct Room {
    std::string name;
    int maxPlayers = 4;
    bool open = true;
    bool visible = true;
    int nextActor = 1;
    bool changed = false;  ///< since the cluster last heard of it
    std::uint32_t nextObjectId = 1;
    std::vector<Seat> seats;
    std::map<std::uint32_t, ObjectInfo> objects;
    /// Car states passed on at the room's next tick, in the order they came, with their senders.
    std::vector<std::pair<int, _ENetPacket*>> relays;
    double relayPhase = 0;  ///< seconds into the tick at which this room's relays go out
    double relayDue = 0;    ///< when the waiting relays go out

    [[nodiscard]] bool full() const { return static_cast<int>(seats.size()) >= maxPlayers; }
    [[nodiscard]] Seat* seat(int actor) {
        for (Seat& s : seats)
            if (s.actor == actor) return &s;
        return nullptr;
    }
    [[nodiscard]] int objectsOf(int actor) const {
        int n = 0;
        for (const auto& [id, o] : objects) n += o.owner == actor;
        return n;
    }
    /// Takes out every object of actor and answers their ids.
    std::vector<std::uint32_t> removeObjectsOf(int actor) {
        std::vector<std::uint32_t> ids;
        for (auto it = objects.begin(); it != objects.end();) {
            if (it->second.owner == actor) {
                ids.push_back(it->first);
                it = objects.erase(it);
            } else {
                ++it;
            }
        }
        return ids;
    }
    [[nodiscard]] RoomInfo info() const { return {name, static_cast<int>(seats.size()), maxPlayers, open, visible}; }
    [[nodiscard]] std::vector<PlayerInfo> players() const {
        std::vector<PlayerInfo> out;
        for (const Seat& s : seats) out.push_back({s.actor, s.nickname, !s.active()});
        return out;
    }
};

}  // namespace rh::net
