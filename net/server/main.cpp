// roadhaven-server: the room server for online play, on a host of its own.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "net/server/RoomServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
    stopRequested = 1;
}

constexpr std::string_view kUsage =
    "usage: roadhaven-server [--port N] [--max-players N] [--bind ADDRESS] [--per-address N]\n";

bool number(std::string_view text, int low, int high, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
    rh::net::ServerConfig config;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        int n = 0;
        if (a == "--port" && hasValue && number(argv[i + 1], 1, 65535, n)) {
            config.port = static_cast<std::uint16_t>(n);
        } else if (a == "--max-players" && hasValue && number(argv[i + 1], 1, 4095, n)) {
            config.maxPlayers = n;
        } else if (a == "--per-address" && hasValue && number(argv[i + 1], 1, 4095, n)) {
            config.connectionsPerAddress = n;
        } else if (a == "--bind" && hasValue) {
            config.bindAddress = argv[i + 1];
        } else {
            std::cerr << kUsage;
            return 2;
        }
        ++i;
    }
    config.log = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    std::string why;
    auto server = rh::net::RoomServer::start(config, why);
    if (!server) {
        std::cerr << "roadhaven-server: " << why << "\n";
        return 1;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    while (!stopRequested) server->service(20);
    server->shutdown(500);
    return 0;
}
