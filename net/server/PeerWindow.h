#pragma once
#include <cstddef>

struct _ENetHost;
struct _ENetPeer;

namespace rh::net {

/// Keeps the part of a host's peer table that ENet walks short. ENet walks every slot of the
/// table each time it sends, however few players are connected, and a quiet server wakes for
/// every few datagrams; so the host shows ENet only the slots up to its highest one in use and
/// some spare ones above for newcomers. ENet gives a newcomer the first free slot, so the used
/// ones stay at the bottom. The whole table is still there for the host's full number of players.
class PeerWindow {
public:
    /// spare: free slots always shown above the highest one in use, for the connections that
    /// arrive before the server hears of the last one.
    PeerWindow(_ENetHost* host, std::size_t spare);
    PeerWindow(const PeerWindow&) = delete;
    PeerWindow& operator=(const PeerWindow&) = delete;
    /// Gives ENet its whole table back (before the host is destroyed).
    ~PeerWindow();

    /// A connection came: the window reaches the spare slots above it.
    void connected(const _ENetPeer* peer);
    /// Before each service: when the window's top slot is taken (a wave of connections is
    /// on its way in), the window grows by the spare slots at once.
    void keepRoom();
    /// Lowers the window to the highest slot in use plus the spare ones (reads the window).
    void shrink();
    [[nodiscard]] std::size_t shown() const;

private:
    void show();

    _ENetHost* host_;
    std::size_t capacity_;
    std::size_t spare_;
    std::size_t used_ = 0;  // no slot at or above this is in use
};

}  // namespace rh::net
