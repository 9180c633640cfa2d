#include "net/Enet.h"

#include <enet/enet.h>

#include <mutex>

namespace rh::net {

void ensureEnet() {
    static std::once_flag once;
    std::call_once(once, [] { (void)enet_initialize(); });
}

std::string addressText(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "?:" + std::to_string(address.port);
    return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace rh::net
