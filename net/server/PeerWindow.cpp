/*
 * Shortens ENet's walk over its peers by rewriting the host's peerCount: connected() and
 * keepRoom() raise the bound used_, shrink() lowers it, and show() applies it.
 */
#include "net/server/PeerWindow.h"

#include <enet/enet.h>

#include <algorithm>

namespace rh::net {

PeerWindow::PeerWindow(ENetHost* host, std::size_t spare)
    : host_(host), capacity_(host->peerCount), spare_(std::max<std::size_t>(1, spare)) {
    shrink();
}

PeerWindow::~PeerWindow() {
    host_->peerCount = capacity_;
}

void PeerWindow::connected(const ENetPeer* peer) {
    const auto slot = static_cast<std::size_t>(peer - host_->peers);
    if (slot < used_) return;
    used_ = slot + 1;
    show();
}

void PeerWindow::keepRoom() {
    const std::size_t shown = host_->peerCount;
    if (shown == 0 || shown >= capacity_ || host_->peers[shown - 1].state == ENET_PEER_STATE_DISCONNECTED) return;
    used_ = shown;
    show();
}

void PeerWindow::shrink() {
    // Every slot in use lies inside the window: ENet only gives out and reads the slots it is shown.
    used_ = host_->peerCount;
    while (used_ > 0 && host_->peers[used_ - 1].state == ENET_PEER_STATE_DISCONNECTED) --used_;
    show();
}

void PeerWindow::show() {
    // With a capacity of 1000, 10 slots used and 128 spare, ENet sees 138. Near the top the real
    // table size caps it, so ENet never reads past the array.
    host_->peerCount = std::min(capacity_, used_ + spare_);
}

std::size_t PeerWindow::shown() const {
    return host_->peerCount;
}

}  // namespace rh::net
