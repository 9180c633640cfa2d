#pragma once
#include <cstdint>
#include <string>

namespace rh::net {

/// How a room server reaches the cluster's shared state in Redis.
struct ClusterSettings {
    std::string redisHost;  ///< empty: a single server, no cluster
    std::uint16_t redisPort = 6379;
    std::string redisPassword;  ///< sent with AUTH on every connect when set; never logged
    std::string publicAddress;  ///< HOST:PORT the players reach this server at
    std::string secret;         ///< signs tickets; empty: the cluster's own random one in Redis
    double heartbeatSeconds = 1.0;
    int keyLifeMs = 3000;  ///< a dead server's keys are gone after this
    double listSeconds = 0.5;
    int ticketLifeMs = 10000;
    [[nodiscard]] bool enabled() const { return !redisHost.empty(); }
};

}  // namespace rh::net
