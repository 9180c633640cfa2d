#pragma once
#include <string>

struct _ENetAddress;

namespace rh::net {

/// Makes sure ENet is set up for this process (once; it is never torn down).
void ensureEnet();
/// "a.b.c.d:port" of an ENet address.
[[nodiscard]] std::string addressText(const _ENetAddress& address);

}  // namespace rh::net
