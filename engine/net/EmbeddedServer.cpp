/*
 * Keeps one room server in a function-local static and pumps it from a separate thread. guard()
 * covers the server slot and logGuard() the waiting lines; the log callback takes only the second,
 * so the server can log while ensure() still holds the first.
 */
#include "engine/net/EmbeddedServer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "net/server/RoomServer.h"

namespace rh {
namespace {

struct Running {
    std::unique_ptr<net::RoomServer> server;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::uint16_t port = 0;

    // The loop sees stop once its current service call returns. The join comes before shutdown, so
    // two threads never use the server at once.
    ~Running() {
        stop = true;
        if (thread.joinable()) thread.join();
        server->shutdown(200);
    }
};

std::mutex& guard() {
    static std::mutex m;
    return m;
}
std::mutex& logGuard() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& pendingLog() {
    static std::vector<std::string> lines;
    return lines;
}
// Destroyed at exit, after main: the thread is stopped and joined there.
std::unique_ptr<Running>& running() {
    static std::unique_ptr<Running> r;
    return r;
}

}  // namespace

EmbeddedServer::Outcome EmbeddedServer::ensure(std::uint16_t port) {
    // Made before the server, so they are still there when it says its last line at exit.
    (void)logGuard();
    (void)pendingLog();
    std::lock_guard lock(guard());
    if (running()) return Outcome::AlreadyRunning;
    net::ServerConfig config;
    config.bindAddress = "127.0.0.1";
    config.port = port;
    config.maxPlayers = 64;
    config.log = [](std::string_view line) {
        std::lock_guard lock(logGuard());
        pendingLog().emplace_back(line);
    };
    std::string why;
    auto server = net::RoomServer::start(config, why);
    if (!server) return Outcome::PortTaken;
    auto r = std::make_unique<Running>();
    r->server = std::move(server);
    r->port = r->server->port();
    // Both pointers aim into heap objects, so they stay valid when the unique_ptr moves into
    // running() below.
    net::RoomServer* s = r->server.get();
    std::atomic<bool>* stop = &r->stop;
    r->thread = std::thread([s, stop] {
        while (!stop->load()) s->service(10);
    });
    running() = std::move(r);
    return Outcome::Started;
}

std::uint16_t EmbeddedServer::port() {
    std::lock_guard lock(guard());
    return running() ? running()->port : 0;
}

std::vector<std::string> EmbeddedServer::takeLog() {
    std::lock_guard lock(logGuard());
    // Swaps in an empty list under the lock, so each line is handed over once.
    return std::exchange(pendingLog(), {});
}

}  // namespace rh
