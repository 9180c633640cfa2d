/*
 * Starts ENet once per process with the pool allocator behind its malloc and free, and formats
 * addresses as text.
 */
#include "net/Enet.h"

#include <enet/enet.h>

#include <mutex>

#include "net/EnetMemory.h"

namespace rh::net {

void ensureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        ENetCallbacks callbacks{};
        callbacks.malloc = enet_memory::allocate;
        callbacks.free = enet_memory::release;
        (void)enet_initialize_with_callbacks(ENET_VERSION, &callbacks);
    });
}

std::string addressText(const ENetAddress& address) {
    char ip[64] = {};
    // When ENet cannot write the IP, the port is still shown, as in "?:41750".
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "?:" + std::to_string(address.port);
    return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace rh::net
