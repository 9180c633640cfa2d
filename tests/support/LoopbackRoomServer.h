#pragma once
// A room server on a free loopback port with the engine's client pointed at it, for tests that
// play online in one process.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/net/MultiplayerClient.h"
#include "net/server/RoomServer.h"

namespace rh::test {

/// Starts the server (its lines go to log) and gives engine's client its address; null and the
/// reason in why when it cannot start.
inline std::unique_ptr<net::RoomServer> startLoopbackRoomServer(Engine& engine, std::vector<std::string>& log,
                                                                std::string& why) {
    net::ServerConfig config;
    config.bindAddress = "127.0.0.1";
    config.port = 0;
    config.connectionsPerAddress = 16;
    config.log = [&log](std::string_view line) { log.emplace_back(line); };
    auto server = net::RoomServer::start(config, why);
    if (!server) return server;
    MultiplayerSettings settings;
    settings.serverHost = "127.0.0.1";
    settings.port = server->port();
    MultiplayerClient::of(engine).setSettings(settings);
    return server;
}

}  // namespace rh::test
